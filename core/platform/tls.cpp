/*
 * Runs a TLS client over a plain Stream, calling OpenSSL only through the OpenSsl() table. The
 * constructor makes a BIO method whose callbacks read and write the wrapped stream, a context
 * requiring TLS 1.2 or later that trusts the system's CA paths plus an optional CA file, and an
 * SSL checked against the host, then performs the handshake. Exceptions raised inside callbacks
 * are parked in the Transport and rethrown once OpenSSL returns. A failed handshake becomes one
 * NetworkError chosen from certificate fault, plain-HTTP reply, early close or old protocol.
 * SendAll and Receive then carry data over the session.
 */
#include "platform/tls.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "common/escaped.h"
#include "platform/openssl.h"

namespace platform {
namespace {

// Deleter calling the table's free function named by the member pointer; each object it frees was
// made through OpenSsl(), so the table is loaded by then.
template <typename T, auto OpenSslFunctions::*Free>
struct Freer {
    void operator()(T* object) const { (OpenSsl().*Free)(object); }
};
// A unique_ptr that frees its OpenSSL object with the matching function, e.g. OwnedBio calls
// BIO_free_all.
template <typename T, auto OpenSslFunctions::*Free>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

using OwnedBio = Owned<BIO, &OpenSslFunctions::BIO_free_all>;
using OwnedBioMethod = Owned<BIO_METHOD, &OpenSslFunctions::BIO_meth_free>;
using OwnedContext = Owned<SSL_CTX, &OpenSslFunctions::SSL_CTX_free>;
using OwnedSsl = Owned<SSL, &OpenSslFunctions::SSL_free>;
using OwnedStore = Owned<X509_STORE, &OpenSslFunctions::X509_STORE_free>;
using OwnedCertificate = Owned<X509, &OpenSslFunctions::X509_free>;

// The session's index among an SSL's extra data, where SSL_set_app_data keeps its pointer.
constexpr int kAppDataIndex = 0;

// The reason of the newest OpenSSL error on this thread, e.g. "wrong version number"; the queue is
// emptied, so the next call starts clean.
std::string OpenSslReason() {
    // Peeking takes the newest entry without removing it; ERR_clear_error below then drops it with
    // any older ones.
    const unsigned long code = OpenSsl().ERR_peek_last_error();
    // Code 0 means the queue was empty; a code without text also gives null, and both read "no
    // reason given".
    const char* reason = code == 0 ? nullptr : OpenSsl().ERR_reason_error_string(code);
    OpenSsl().ERR_clear_error();
    return reason != nullptr ? reason : "no reason given";
}

// The certificates of a PEM file, added to store; why they cannot be, or empty.
std::string AddCaFile(X509_STORE* store, const std::string& path) {
    // A file that cannot be opened is reported by errno's text, e.g. "No such file or directory",
    // after clearing the entry OpenSSL queued for it.
    const OwnedBio file(OpenSsl().BIO_new_file(path.c_str(), "r"));
    if (!file) {
        OpenSsl().ERR_clear_error();
        return std::strerror(errno);
    }
    int added = 0;
    // Each pass reads the next certificate until the first null; OwnedCertificate frees its
    // reference after the store has taken its own.
    while (const OwnedCertificate certificate{
        OpenSsl().PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr)}) {
        // One certificate the store refuses fails the whole file, with OpenSSL's reason; those
        // added before it stay in the store.
        if (OpenSsl().X509_STORE_add_cert(store, certificate.get()) != 1) {
            return OpenSslReason();
        }
        ++added;
    }
    OpenSsl().ERR_clear_error();  // the end of the file reads as an error
    // A readable file without any certificate is refused too; the empty string is the success
    // value callers test for.
    return added == 0 ? "no PEM certificate in it" : "";
}

std::string CaFileMessage(const std::string& path, const std::string& fault) {
    return "Cannot use '" + EscapeControls(path) + "' as a CA file: " + fault;
}

// A TLS record's first byte: change_cipher_spec, alert, handshake or application_data.
bool IsTlsRecordType(unsigned char byte) {
    // Values 20 to 23 are those four types; anything else, e.g. 'H' (72) starting an HTTP reply,
    // marks a server not answering in TLS.
    return byte >= 20 && byte <= 23;
}

// What the TLS library reads and writes through. An exception must not cross the library's C
// frames, so a failure of the plain stream is kept here and thrown again once the call is back.
struct Transport {
    // The plain connection the encrypted bytes travel over.
    std::unique_ptr<Stream> stream;
    // Set by a callback that caught an exception; emptied by RethrowFailure.
    std::exception_ptr failure;
    // Set by each read: true when the latest read returned zero bytes, taken as the peer closing;
    // reported as end of file and used to explain a failed handshake.
    bool ended = false;
    std::optional<unsigned char> firstByte;  // the server's first, to tell a plain-HTTP server

    // std::exchange empties failure before rethrowing, so a kept exception is thrown at most once;
    // with none kept this returns.
    void RethrowFailure() {
        if (failure) {
            std::rethrow_exception(std::exchange(failure, nullptr));
        }
    }
};

// The constructor points the BIO's data at the session's Transport before the SSL can read or
// write through it.
Transport& TransportOf(BIO* bio) {
    return *static_cast<Transport*>(OpenSsl().BIO_get_data(bio));
}

// SendAll sends everything or throws, so success returns the full size; -1 tells OpenSSL the write
// failed while the exception waits in failure.
int TransportWrite(BIO* bio, const char* data, int size) {
    Transport& transport = TransportOf(bio);
    try {
        transport.stream->SendAll(std::string_view(data, static_cast<size_t>(size)));
        return size;
    } catch (...) {
        transport.failure = std::current_exception();
        return -1;
    }
}

int TransportRead(BIO* bio, char* data, int size) {
    Transport& transport = TransportOf(bio);
    try {
        // A zero-byte receive is taken as the peer's close.
        const size_t got = transport.stream->Receive(data, static_cast<size_t>(size));
        transport.ended = got == 0;
        // Only the first non-empty read records a byte, e.g. 'H' from a server answering in plain
        // HTTP.
        if (got > 0 && !transport.firstByte) {
            transport.firstByte = static_cast<unsigned char>(data[0]);
        }
        return static_cast<int>(got);
    } catch (...) {
        transport.failure = std::current_exception();
        return -1;
    }
}

// Flush always succeeds because writes go straight to the stream, and end of file comes from
// ended; any other command gets 0, meaning unsupported.
long TransportControl(BIO* bio, int command, long, void*) {
    switch (command) {
        case BIO_CTRL_FLUSH:
            return 1;
        case BIO_CTRL_EOF:
            return TransportOf(bio).ended ? 1 : 0;
        default:
            return 0;
    }
}

// Each connection makes its own method with a fresh type index, tagged source/sink so OpenSSL
// treats it as an endpoint rather than a filter.
OwnedBioMethod TransportMethod() {
    OwnedBioMethod method(OpenSsl().BIO_meth_new(
        OpenSsl().BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "warblet stream"));
    if (!method || OpenSsl().BIO_meth_set_write(method.get(), TransportWrite) != 1 ||
        OpenSsl().BIO_meth_set_read(method.get(), TransportRead) != 1 ||
        OpenSsl().BIO_meth_set_ctrl(method.get(), TransportControl) != 1) {
        throw NetworkError("Cannot set up TLS: " + OpenSslReason());
    }
    return method;
}

// The first certificate that failed verification, kept by the verification callback.
struct CertificateFault {
    // Position of the failed certificate in the chain; 0 is the server's own.
    int depth = 0;
    OwnedCertificate certificate;
};

// Verification callback: returning 0 on any failure ends the handshake, so the first fault is the
// only one seen, and its certificate is kept for the message.
int KeepFirstFault(int ok, X509_STORE_CTX* store) {
    if (ok == 1) {
        return 1;
    }
    // The SSL is found through the store context's extra data, and the CertificateFault through
    // the SSL's index 0, set by the constructor.
    auto* ssl = static_cast<SSL*>(OpenSsl().X509_STORE_CTX_get_ex_data(
        store, OpenSsl().SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* fault = static_cast<CertificateFault*>(OpenSsl().SSL_get_ex_data(ssl, kAppDataIndex));
    X509* certificate = OpenSsl().X509_STORE_CTX_get_current_cert(store);
    // Only the first fault is kept, and only after X509_up_ref has given this code its own
    // reference to free later.
    if (!fault->certificate && certificate != nullptr && OpenSsl().X509_up_ref(certificate) == 1) {
        fault->depth = OpenSsl().X509_STORE_CTX_get_error_depth(store);
        fault->certificate.reset(certificate);
    }
    return 0;
}

std::string AddressText(const ASN1_OCTET_STRING* address) {
    const unsigned char* bytes = OpenSsl().ASN1_STRING_get0_data(address);
    const int length = OpenSsl().ASN1_STRING_length(address);
    std::string text;
    if (length == 4) {
        for (int i = 0; i < 4; ++i) {
            text += (i == 0 ? "" : ".") + std::to_string(bytes[i]);
        }
        return text;
    }
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    for (int i = 0; i < length; ++i) {
        text += i > 0 && i % 2 == 0 ? ":" : "";
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

// The length comes from the ASN.1 string rather than a terminator, so an embedded zero byte stays
// in the text.
std::string StringText(const ASN1_STRING* text) {
    return std::string(reinterpret_cast<const char*>(OpenSsl().ASN1_STRING_get0_data(text)),
                       static_cast<size_t>(OpenSsl().ASN1_STRING_length(text)));
}

// The names and addresses a certificate is for: its alternative names, else its common name.
std::string NamesOf(X509* certificate) {
    std::vector<std::string> names;
    // Without the extension this is null; OPENSSL_sk_num of a null stack is -1, so the loop runs
    // no pass.
    auto* alternatives = static_cast<GENERAL_NAMES*>(
        OpenSsl().X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    // The headers' inline type check turns the typed stack into the generic one the table's stack
    // functions take.
    const OPENSSL_STACK* stack = ossl_check_const_GENERAL_NAME_sk_type(alternatives);
    for (int i = 0; i < OpenSsl().OPENSSL_sk_num(stack); ++i) {
        const auto* name = static_cast<const GENERAL_NAME*>(OpenSsl().OPENSSL_sk_value(stack, i));
        // Only DNS names and IP addresses are listed; other kinds, e.g. email addresses, are
        // skipped.
        if (name->type == GEN_DNS) {
            names.push_back(StringText(name->d.dNSName));
        } else if (name->type == GEN_IPADD) {
            names.push_back(AddressText(name->d.iPAddress));
        }
    }
    OpenSsl().GENERAL_NAMES_free(alternatives);
    const X509_NAME* subject = OpenSsl().X509_get_subject_name(certificate);
    const int common = OpenSsl().X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    // The common name is used only when no DNS name or address was listed.
    if (names.empty() && common >= 0) {
        names.push_back(StringText(
            OpenSsl().X509_NAME_ENTRY_get_data(OpenSsl().X509_NAME_get_entry(subject, common))));
    }
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    // Names are joined with ", ", e.g. two DNS names give "a.example, b.example".
    return joined.empty() ? "no name" : EscapeControls(joined);
}

std::string DateText(const ASN1_TIME* time) {
    std::tm parts{};
    // The buffer starts as the fallback text, kept when conversion fails; 32 bytes hold the 23
    // characters of "YYYY-MM-DD hh:mm:ss UTC" and the terminator.
    char text[32] = "an unreadable date";
    if (OpenSsl().ASN1_TIME_to_tm(time, &parts) == 1) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    }
    return text;
}

// Results meaning no trusted root was reached, for which the message suggests adding the server's
// CA.
bool IsUnknownIssuer(long result) {
    return result == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY ||
           result == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT ||
           result == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT ||
           result == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN ||
           result == X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE;
}

// Why the server's certificate was refused, in one line.
std::string CertificateMessage(const std::string& host, long result,
                               const CertificateFault& fault) {
    const std::string subject = "The certificate of '" + host + "'";
    X509* certificate = fault.certificate.get();
    // Specific wording is used only for the server's own certificate; a fault deeper in the chain
    // gets the general "not trusted" text.
    const bool own = certificate != nullptr && fault.depth == 0;
    if ((result == X509_V_ERR_HOSTNAME_MISMATCH || result == X509_V_ERR_IP_ADDRESS_MISMATCH) &&
        own) {
        return subject + " is for '" + NamesOf(certificate) + "', not '" + host + "'";
    }
    if (result == X509_V_ERR_CERT_HAS_EXPIRED && own) {
        return subject + " has expired: it was valid until " +
               DateText(OpenSsl().X509_get0_notAfter(certificate));
    }
    if (result == X509_V_ERR_CERT_NOT_YET_VALID && own) {
        return subject + " is not valid yet: it is valid from " +
               DateText(OpenSsl().X509_get0_notBefore(certificate));
    }
    std::string message =
        subject + " is not trusted: " + OpenSsl().X509_verify_cert_error_string(result);
    if (IsUnknownIssuer(result)) {
        message += " (a server's own CA can be added as ca_file in setting/service.conf)";
    }
    return message;
}

}  // namespace

// All state of one connection, kept behind mSession so its address stays fixed: the BIO and the
// SSL hold raw pointers to transport and fault.
struct TlsConnection::Session {
    Transport transport;
    std::string host;  // as messages quote it
    // Filled by KeepFirstFault through the SSL's extra data at index 0.
    CertificateFault fault;
    OwnedBioMethod method;
    OwnedContext context;
    OwnedSsl ssl;  // last, so that it goes first: its BIO uses the method and the transport

    // Throws what the transport threw, else NetworkError "what 'host': reason".
    [[noreturn]] void ThrowFailure(const std::string& what) {
        // A kept transport exception is thrown first, as the cause beneath OpenSSL's failure.
        transport.RethrowFailure();
        throw NetworkError(what + " '" + host + "': " + OpenSslReason());
    }
};

namespace {

OwnedContext ClientContext(const std::string& caFile) {
    OwnedContext context(OpenSsl().SSL_CTX_new(OpenSsl().TLS_client_method()));
    if (!context ||
        OpenSsl().SSL_CTX_ctrl(context.get(), SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION,
                               nullptr) != 1 ||
        OpenSsl().SSL_CTX_set_default_verify_paths(context.get()) != 1) {
        throw NetworkError("Cannot set up TLS: " + OpenSslReason());
    }
    // An empty caFile adds nothing; a file that cannot be used fails the connection, not only
    // itself.
    if (!caFile.empty()) {
        const std::string fault =
            AddCaFile(OpenSsl().SSL_CTX_get_cert_store(context.get()), caFile);
        if (!fault.empty()) {
            throw NetworkError(CaFileMessage(caFile, fault));
        }
    }
    // A server that closes without TLS's closing message ends the stream like one that sends it:
    // a document cut short that way fails the well-formedness check, as over plain HTTP.
    OpenSsl().SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    return context;
}

// The server's certificate must be for host: a literal address is checked as one, a name as a
// name, which is also sent as the server name.
void ExpectPeer(SSL* ssl, const std::string& host) {
    X509_VERIFY_PARAM* expected = OpenSsl().SSL_get0_param(ssl);
    if (OpenSsl().X509_VERIFY_PARAM_set1_ip_asc(expected, host.c_str()) == 1) {
        return;
    }
    // The failed address parse leaves an error queued; cleared so it is not reported later as the
    // handshake's reason.
    OpenSsl().ERR_clear_error();
    OpenSsl().SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (OpenSsl().SSL_set1_host(ssl, host.c_str()) != 1 ||
        OpenSsl().SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                           const_cast<char*>(host.c_str())) != 1) {
        throw NetworkError("Cannot set up TLS for '" + EscapeControls(host) +
                           "': " + OpenSslReason());
    }
}

// Why the handshake failed, once the transport's own failure has been thrown.
std::string HandshakeFailure(SSL* ssl, const Transport& transport, const std::string& host,
                             const CertificateFault& fault) {
    // The checks run in order from most to least telling: certificate refusal, non-TLS reply,
    // early close, too-old protocol, else OpenSSL's own reason.
    const long result = OpenSsl().SSL_get_verify_result(ssl);
    if (result != X509_V_OK) {
        OpenSsl().ERR_clear_error();
        return CertificateMessage(host, result, fault);
    }
    if (transport.firstByte && !IsTlsRecordType(*transport.firstByte)) {
        OpenSsl().ERR_clear_error();
        return "'" + host + "' does not speak TLS: its answer is not a TLS record";
    }
    if (transport.ended) {
        OpenSsl().ERR_clear_error();
        return "'" + host + "' closed the connection during the TLS handshake";
    }
    // ERR_GET_REASON is a header macro, so it needs no table entry.
    const int reason = ERR_GET_REASON(OpenSsl().ERR_peek_last_error());
    if (reason == SSL_R_TLSV1_ALERT_PROTOCOL_VERSION || reason == SSL_R_UNSUPPORTED_PROTOCOL) {
        OpenSsl().ERR_clear_error();
        return "'" + host + "' speaks only TLS versions older than 1.2";
    }
    return "The TLS handshake with '" + host + "' failed: " + OpenSslReason();
}

}  // namespace

// Order matters: the method and context come before the SSL, the BIO gets its transport before the
// SSL uses it, and verification and host checks are set before SSL_connect.
TlsConnection::TlsConnection(std::unique_ptr<Stream> transport, const std::string& host,
                             const std::string& caFile)
    : mSession(std::make_unique<Session>()) {
    Session& session = *mSession;
    session.transport.stream = std::move(transport);
    session.host = EscapeControls(host);
    session.method = TransportMethod();
    session.context = ClientContext(caFile);
    session.ssl.reset(OpenSsl().SSL_new(session.context.get()));
    BIO* bio = OpenSsl().BIO_new(session.method.get());
    if (!session.ssl || bio == nullptr) {
        // BIO_free accepts null, so this covers either failure alone.
        OpenSsl().BIO_free(bio);
        throw NetworkError("Cannot set up TLS: " + OpenSslReason());
    }
    OpenSsl().BIO_set_data(bio, &session.transport);
    OpenSsl().BIO_set_init(bio, 1);
    // One BIO serves both reading and writing; from here the SSL owns it and frees it with itself.
    OpenSsl().SSL_set_bio(session.ssl.get(), bio, bio);
    OpenSsl().SSL_set_ex_data(session.ssl.get(), kAppDataIndex, &session.fault);
    // SSL_VERIFY_PEER ends the handshake on a refused chain; the callback only records which
    // certificate failed.
    OpenSsl().SSL_set_verify(session.ssl.get(), SSL_VERIFY_PEER, KeepFirstFault);
    ExpectPeer(session.ssl.get(), host);
    // Leftover entries from setup would otherwise be taken for the handshake's reason.
    OpenSsl().ERR_clear_error();
    if (OpenSsl().SSL_connect(session.ssl.get()) == 1) {
        return;
    }
    // A transport timeout is rethrown naming the host, any other transport exception passes
    // unchanged, and with none kept the handshake failure is explained.
    try {
        session.transport.RethrowFailure();
    } catch (const TimedOut&) {
        throw TimedOut("Timed out in the TLS handshake with '" + session.host + "'");
    }
    throw NetworkError(
        HandshakeFailure(session.ssl.get(), session.transport, session.host, session.fault));
}

// Defaulted here, where Session is complete, so the unique_ptr can delete it.
TlsConnection::~TlsConnection() = default;

void TlsConnection::SendAll(std::string_view bytes) {
    size_t written = 0;
    OpenSsl().ERR_clear_error();
    // An empty send returns at once; otherwise, without partial-write mode, SSL_write_ex succeeds
    // only when every byte has been written.
    if (bytes.empty() ||
        OpenSsl().SSL_write_ex(mSession->ssl.get(), bytes.data(), bytes.size(), &written)) {
        return;
    }
    mSession->ThrowFailure("Cannot write to");
}

size_t TlsConnection::Receive(char* buffer, size_t size) {
    size_t got = 0;
    OpenSsl().ERR_clear_error();
    if (OpenSsl().SSL_read_ex(mSession->ssl.get(), buffer, size, &got) == 1) {
        return got;
    }
    // Zero return is the peer's TLS close, or a bare close under SSL_OP_IGNORE_UNEXPECTED_EOF;
    // both read as end of stream, as 0 from a plain Stream does.
    if (OpenSsl().SSL_get_error(mSession->ssl.get(), 0) == SSL_ERROR_ZERO_RETURN) {
        OpenSsl().ERR_clear_error();
        return 0;
    }
    mSession->ThrowFailure("Cannot read from");
}

// Checks a CA file on a store of its own without connecting, with the messages a connection gives,
// but as Exception rather than NetworkError.
void CheckCaFile(const std::string& path) {
    const OwnedStore store(OpenSsl().X509_STORE_new());
    // A store that cannot be made reports OpenSSL's reason instead.
    const std::string fault = store ? AddCaFile(store.get(), path) : OpenSslReason();
    if (!fault.empty()) {
        throw Exception(CaFileMessage(path, fault));
    }
}

}  // namespace platform
