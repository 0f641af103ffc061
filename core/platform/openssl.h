#pragma once

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

// The OpenSSL functions the TLS stream calls, taken from libssl (and the libcrypto it brings) when
// the first https connection needs them: loading both at start-up costs a program that only ever
// speaks plain HTTP a noticeable part of its time to the first paint. Each is called through the
// table under its own name, e.g. OpenSsl().SSL_connect(ssl); the headers' macros that stand for a
// call (SSL_set_tlsext_host_name and the like) are written out as the call they stand for.
#define WARBLET_OPENSSL_FUNCTIONS(F)      \
    F(ASN1_STRING_get0_data)              \
    F(ASN1_STRING_length)                 \
    F(ASN1_TIME_to_tm)                    \
    F(BIO_free)                           \
    F(BIO_free_all)                       \
    F(BIO_get_data)                       \
    F(BIO_get_new_index)                  \
    F(BIO_meth_free)                      \
    F(BIO_meth_new)                       \
    F(BIO_meth_set_ctrl)                  \
    F(BIO_meth_set_read)                  \
    F(BIO_meth_set_write)                 \
    F(BIO_new)                            \
    F(BIO_new_file)                       \
    F(BIO_set_data)                       \
    F(BIO_set_init)                       \
    F(ERR_clear_error)                    \
    F(ERR_peek_last_error)                \
    F(ERR_reason_error_string)            \
    F(GENERAL_NAMES_free)                 \
    F(OPENSSL_sk_num)                     \
    F(OPENSSL_sk_value)                   \
    F(PEM_read_bio_X509)                  \
    F(SSL_CTX_ctrl)                       \
    F(SSL_CTX_free)                       \
    F(SSL_CTX_get_cert_store)             \
    F(SSL_CTX_new)                        \
    F(SSL_CTX_set_default_verify_paths)   \
    F(SSL_CTX_set_options)                \
    F(SSL_connect)                        \
    F(SSL_ctrl)                           \
    F(SSL_free)                           \
    F(SSL_get0_param)                     \
    F(SSL_get_error)                      \
    F(SSL_get_ex_data)                    \
    F(SSL_get_ex_data_X509_STORE_CTX_idx) \
    F(SSL_get_verify_result)              \
    F(SSL_new)                            \
    F(SSL_read_ex)                        \
    F(SSL_set1_host)                      \
    F(SSL_set_bio)                        \
    F(SSL_set_ex_data)                    \
    F(SSL_set_hostflags)                  \
    F(SSL_set_verify)                     \
    F(SSL_write_ex)                       \
    F(TLS_client_method)                  \
    F(X509_NAME_ENTRY_get_data)           \
    F(X509_NAME_get_entry)                \
    F(X509_NAME_get_index_by_NID)         \
    F(X509_STORE_CTX_get_current_cert)    \
    F(X509_STORE_CTX_get_error_depth)     \
    F(X509_STORE_CTX_get_ex_data)         \
    F(X509_STORE_add_cert)                \
    F(X509_STORE_free)                    \
    F(X509_STORE_new)                     \
    F(X509_VERIFY_PARAM_set1_ip_asc)      \
    F(X509_free)                          \
    F(X509_get0_notAfter)                 \
    F(X509_get0_notBefore)                \
    F(X509_get_ext_d2i)                   \
    F(X509_get_subject_name)              \
    F(X509_up_ref)                        \
    F(X509_verify_cert_error_string)

namespace platform {

struct OpenSslFunctions {
#define WARBLET_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;
    WARBLET_OPENSSL_FUNCTIONS(WARBLET_OPENSSL_MEMBER)
#undef WARBLET_OPENSSL_MEMBER
};

// Loads the library once for the whole program; every thread may call it. Throws NetworkError
// "Cannot set up TLS: ..." while the library or one of the functions cannot be found.
const OpenSslFunctions& OpenSsl();

}  // namespace platform
