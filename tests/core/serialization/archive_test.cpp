/*
 * Checks, byte for byte, the archive format that Serializer writes and reads: the settings record,
 * a day's list of contributions, shared objects written once and then referenced, and files that
 * are cut short, damaged, linked or never closed. Expected bytes are built from the U8, U32, I64
 * and Str helpers, where Str is a four-byte count followed by the bytes. Write transfers a root
 * object as tracked and closes the archive; Read makes a fresh object, transfers into it and
 * returns it. Each fixture works in its own scoped directory, so the fixed file names used by
 * different tests do not collide.
 */
#include <gtest/gtest.h>

#include <thread>

#include "serialization/serializer.h"
#include "settings/archivableclasses.h"
#include "settings/settinginfo.h"
#include "support/bytes.h"
#include "support/workdir.h"
#include "twitter_api/model/contributionlistofday.h"

using serialization::FileMode;
using serialization::Serializer;
using serialization::Tracking;
using twitter_api::CContribution;
using twitter_api::CContributionListOfDay;
using twitter_api::ContributionPtr;

namespace {

// The type tags written ahead of a list and ahead of each contribution that is written in full.
const std::string kListTag = "C11twitter_api22CContributionListOfDay";
const std::string kContributionTag = "C11twitter_api13CContribution";

// The read flag, position 42 and NICKNAME differ from a fresh record's values, so a round trip
// that dropped one of them would show.
ContributionPtr MakeContribution(int64_t id, const std::string& text) {
    auto c = std::make_shared<CContribution>();
    c->mId = id;
    c->mCreatedAt = "2010-4-06 05:00:00";
    c->mScreenName = "alice";
    c->mName = "Alice";
    c->mText = text;
    c->mFavorited = true;
    c->mSource = "web";
    c->mIsRead = true;
    c->mTextPosition = 42;
    c->mUserNameShowType = twitter_api::NICKNAME;
    return c;
}

// A contribution's bytes when written in full: signal byte 0, the tag, then eleven transfers, with
// the read flag both eighth and last. Its fixed part is 73 bytes: 1 signal, 33 for the
// 29-character tag with its count, 8 for the id, 20 for the five string counts, and 11 for the
// flags, position and name choice.
std::string ContributionRecord(const CContribution& c) {
    return U8(0) + Str(kContributionTag) + I64(c.mId) + Str(c.mCreatedAt) + Str(c.mScreenName) +
           Str(c.mName) + Str(c.mText) + U8(c.mFavorited) + Str(c.mSource) + U8(c.mIsRead) +
           U32(static_cast<uint32_t>(c.mTextPosition)) + U32(c.mUserNameShowType) + U8(c.mIsRead);
}

template <class T>
void Write(const std::string& path, std::shared_ptr<T> root) {
    // The archive is closed explicitly, because a later test shows that a writer destroyed without
    // close leaves the target file untouched.
    Serializer archive(path, FileMode::Out);
    archive.transfer(root, Tracking::Tracked);
    archive.close();
}

template <class T>
std::shared_ptr<T> Read(const std::string& path) {
    auto root = std::make_shared<T>();
    Serializer archive(path, FileMode::In);
    archive.transfer(root, Tracking::Tracked);
    return root;
}

class Archive : public ::testing::Test {
  protected:
    ScopedWorkingDirectory dir;
};

TEST_F(Archive, SettingsRecordIsWrittenByteForByte) {
    auto record = std::make_shared<settings::CSettingInfo>();
    record->SetCredential("YWxcN1T6w3LerkR7");
    record->mUserNameShowType = twitter_api::SCREENNAME;
    Write("s.dat", record);

    // The credential is followed by two U32 values, the name choice first, as the cut cases below
    // confirm.
    const std::string expected =
        U8(0) + Str("C13DialogSetting12CSettingInfo") + Str("YWxcN1T6w3LerkR7") + U32(0) + U32(1);
    EXPECT_EQ(ReadBytes("s.dat"), expected);
    // 47 bytes are fixed: 1 signal, 34 for the 30-character tag with its count, 4 for the
    // credential count and 8 for the two U32 values. The other 16 are the credential itself.
    EXPECT_EQ(expected.size(), 47u + 16u);
}

TEST_F(Archive, DayListLayoutHasElevenTransfersPerRecord) {
    auto list = std::make_shared<CContributionListOfDay>("20100405");
    list->mContributions = {MakeContribution(9, "first"), MakeContribution(-5, "日本語")};
    Write("d.dat", list);

    // The list is its signal byte, tag, date string and a U32 count, followed by each record in
    // full, since neither record repeats.
    const std::string expected = U8(0) + Str(kListTag) + Str("20100405") + U32(2) +
                                 ContributionRecord(*list->mContributions[0]) +
                                 ContributionRecord(*list->mContributions[1]);
    EXPECT_EQ(ReadBytes("d.dat"), expected);
    const auto& c = *list->mContributions[0];
    // Each string adds only its own length to the fixed 73 bytes.
    EXPECT_EQ(ContributionRecord(c).size(), 73u + c.mCreatedAt.size() + c.mScreenName.size() +
                                                c.mName.size() + c.mText.size() + c.mSource.size());
}

TEST_F(Archive, RoundTripKeepsEveryField) {
    auto list = std::make_shared<CContributionListOfDay>("20100405");
    // INT64_MAX, an embedded newline and an empty text probe the edges of the id and string
    // encodings. The second record's read flag is cleared to check that a false value also
    // survives.
    list->mContributions = {MakeContribution(INT64_MAX, "a\nb"), MakeContribution(1, "")};
    list->mContributions[1]->mIsRead = false;
    Write("d.dat", list);

    auto back = Read<CContributionListOfDay>("d.dat");

    ASSERT_EQ(back->mDate, "20100405");
    ASSERT_EQ(back->mContributions.size(), 2u);
    const auto& a = *list->mContributions[0];
    const auto& b = *back->mContributions[0];
    EXPECT_EQ(b.mId, a.mId);
    EXPECT_EQ(b.mCreatedAt, a.mCreatedAt);
    EXPECT_EQ(b.mScreenName, a.mScreenName);
    EXPECT_EQ(b.mName, a.mName);
    EXPECT_EQ(b.mText, a.mText);
    EXPECT_EQ(b.mFavorited, a.mFavorited);
    EXPECT_EQ(b.mSource, a.mSource);
    EXPECT_EQ(b.mIsRead, a.mIsRead);
    EXPECT_EQ(b.mTextPosition, a.mTextPosition);
    EXPECT_EQ(b.mUserNameShowType, a.mUserNameShowType);
    EXPECT_EQ(back->mContributions[1]->mText, "");
    EXPECT_FALSE(back->mContributions[1]->mIsRead);
}

// The first write of an object is a full record; a later one is signal byte 1 and a U32 index.
// Indices follow the order in which objects finish, so the children come before the list holding
// them: shared gets 0 and other gets 1. Reading back must restore one shared object per index, not
// copies.
TEST_F(Archive, RepeatedObjectIsABackReferenceWithPostOrderIndex) {
    auto list = std::make_shared<CContributionListOfDay>("d");
    auto shared = MakeContribution(1, "x");
    auto other = MakeContribution(2, "y");
    list->mContributions = {shared, other, shared, other};
    Write("d.dat", list);

    const std::string expected = U8(0) + Str(kListTag) + Str("d") + U32(4) +
                                 ContributionRecord(*shared) + ContributionRecord(*other) + U8(1) +
                                 U32(0) + U8(1) + U32(1);
    EXPECT_EQ(ReadBytes("d.dat"), expected);

    auto back = Read<CContributionListOfDay>("d.dat");
    ASSERT_EQ(back->mContributions.size(), 4u);
    EXPECT_EQ(back->mContributions[0], back->mContributions[2]);
    EXPECT_EQ(back->mContributions[1], back->mContributions[3]);
    EXPECT_NE(back->mContributions[0], back->mContributions[1]);
}

// The read flag goes out twice in every record; whatever the two copies hold, the second decides,
// and any byte but 0 means read.
struct ReadFlags {
    uint8_t first;
    uint8_t second;
    bool isRead;
};

class ReadFlagCopies : public ::testing::TestWithParam<ReadFlags> {
  protected:
    ScopedWorkingDirectory dir;
};

// Counting back from a record's end, the last byte is the second flag, and ten bytes back is the
// first (1 flag + 4 name choice + 4 position + 1 flag). Writing the record by hand lets the two
// copies disagree. mTextPosition is checked to show that the fields between the flags are read
// unchanged.
TEST_P(ReadFlagCopies, TheSecondCopyWins) {
    const ReadFlags& flags = GetParam();
    const auto c = MakeContribution(1, "x");
    std::string record = ContributionRecord(*c);
    record[record.size() - 10] = static_cast<char>(flags.first);  // after mSource
    record[record.size() - 1] = static_cast<char>(flags.second);  // the record's last byte
    WriteBytes("d.dat", U8(0) + Str(kListTag) + Str("d") + U32(1) + record);

    auto back = Read<CContributionListOfDay>("d.dat");
    ASSERT_EQ(back->mContributions.size(), 1u);
    EXPECT_EQ(back->mContributions[0]->mIsRead, flags.isRead);
    EXPECT_EQ(back->mContributions[0]->mTextPosition, c->mTextPosition);
}

// The cases include non-zero bytes other than 1 (2 and 0xFF) and both orders of disagreement, so
// the outcome follows only the second byte.
INSTANTIATE_TEST_SUITE_P(Cases, ReadFlagCopies,
                         ::testing::Values(ReadFlags{1, 0, false}, ReadFlags{0, 1, true},
                                           ReadFlags{0, 2, true}, ReadFlags{2, 0, false},
                                           ReadFlags{0, 0xFF, true}, ReadFlags{1, 1, true}));

// The first archive carries a 40-character credential and the second only 4. The file must hold
// just the second record, with no tail left over from the longer first one.
TEST_F(Archive, RewriteHoldsExactlyTheNewArchive) {
    auto record = std::make_shared<settings::CSettingInfo>();
    record->SetCredential(std::string(40, 'A'));
    Write("s.dat", record);
    record->SetCredential("QQ==");
    record->mAutoReloadType = settings::EVERY3MINUTES;
    Write("s.dat", record);

    EXPECT_EQ(ReadBytes("s.dat"),
              U8(0) + Str("C13DialogSetting12CSettingInfo") + Str("QQ==") + U32(1) + U32(0));
}

// A link planted where the archive goes is replaced, never followed: what it points at is neither
// copied into the archive nor overwritten.
TEST_F(Archive, LinkAtTheTargetIsReplacedNotFollowed) {
    // 200 bytes of other content make a followed link visible, either as a longer archive or as a
    // changed secret.txt. The archive is 47 fixed bytes plus the 4-byte credential.
    WriteBytes("secret.txt", std::string(200, 's'));
    std::filesystem::create_symlink("secret.txt", "s.dat");
    auto record = std::make_shared<settings::CSettingInfo>();
    record->SetCredential("QQ==");
    Write("s.dat", record);

    EXPECT_FALSE(std::filesystem::is_symlink("s.dat"));
    EXPECT_EQ(ReadBytes("s.dat").size(), 47u + 4u);
    EXPECT_EQ(ReadBytes("secret.txt"), std::string(200, 's'));
}

// Destroying the serializer before close must not commit anything, so the earlier content "old"
// stays.
TEST_F(Archive, WriterDestroyedWithoutCloseLeavesTheFileAsItWas) {
    WriteBytes("s.dat", "old");
    {
        Serializer archive("s.dat", FileMode::Out);
        auto record = std::make_shared<settings::CSettingInfo>();
        archive.transfer(record, Tracking::Tracked);
    }
    EXPECT_EQ(ReadBytes("s.dat"), "old");
}

// A file cut short loads: a cut string keeps the bytes that are there, and every field after the
// cut keeps the value of a fresh record. A count beyond the end allocates no more than the file.
struct SettingsCut {
    const char* name;
    std::string bytes;
    std::string credential;
    twitter_api::EUserNameShowType showType;
};

// Derives from Archive for its scoped working directory.
class CutSettings : public Archive, public ::testing::WithParamInterface<SettingsCut> {};

// No cut reaches the auto-reload value, so it must stay at a fresh record's NONE.
TEST_P(CutSettings, LoadWhatTheFileHolds) {
    const SettingsCut& cut = GetParam();
    WriteBytes("s.dat", cut.bytes);
    auto back = Read<settings::CSettingInfo>("s.dat");
    EXPECT_EQ(back->Credential(), cut.credential);
    EXPECT_EQ(back->mUserNameShowType, cut.showType);
    EXPECT_EQ(back->mAutoReloadType, settings::NONE);
}

const std::string kSettingsHead = U8(0) + Str("C13DialogSetting12CSettingInfo");

// InsideTheCredential promises 16 bytes but holds 10, which are kept. HugeCredentialCount promises
// 0xFFFFFFFF bytes with only 3 present and must load "abc" without reserving the promised size.
// Only AfterTheNameChoice holds the name choice, so only it changes the show type.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutSettings,
    ::testing::Values(SettingsCut{"AfterTheTag", kSettingsHead, "", twitter_api::NICKNAME},
                      SettingsCut{"InsideTheCredential", kSettingsHead + U32(16) + "YWxpY2U6c2",
                                  "YWxpY2U6c2", twitter_api::NICKNAME},
                      SettingsCut{"HugeCredentialCount", kSettingsHead + U32(0xFFFFFFFF) + "abc",
                                  "abc", twitter_api::NICKNAME},
                      SettingsCut{"AfterTheCredential", kSettingsHead + Str("QQ=="),
                                  "QQ==", twitter_api::NICKNAME},
                      SettingsCut{"AfterTheNameChoice", kSettingsHead + Str("QQ==") + U32(0),
                                  "QQ==", twitter_api::SCREENNAME}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Archive, LogCutInsideTheLastStringOfItsLastRecordLoads) {
    const auto c = MakeContribution(7, "text");
    const std::string whole = U8(0) + Str(kListTag) + Str("20100405") + U32(2) +
                              ContributionRecord(*MakeContribution(6, "a")) +
                              ContributionRecord(*c);
    // The bytes that follow the source text in a record: 1 + 4 + 4 + 1.
    const size_t afterSource = 10;  // read flag, position, name choice, read flag
    struct Cut {
        size_t bytesLeftOut;
        std::string source;
    };
    for (const Cut& cut :
         {Cut{afterSource + 1, "we"}, Cut{afterSource + 3, ""}, Cut{afterSource + 5, ""}}) {
        SCOPED_TRACE(cut.bytesLeftOut);
        WriteBytes("d.dat", whole.substr(0, whole.size() - cut.bytesLeftOut));
        auto back = Read<CContributionListOfDay>("d.dat");
        ASSERT_EQ(back->mContributions.size(), 2u);
        const CContribution& last = *back->mContributions[1];
        EXPECT_EQ(last.mText, "text");
        EXPECT_TRUE(last.mFavorited);
        EXPECT_EQ(last.mSource, cut.source);
        EXPECT_FALSE(last.mIsRead);
        EXPECT_EQ(last.mTextPosition, 0);
        EXPECT_EQ(last.mUserNameShowType, twitter_api::SCREENNAME);
        EXPECT_EQ(back->mContributions[0]->mSource, "web");
    }
}

// A day's whole records are read straight from the file's image; cut anywhere, the last record
// gives what the same bytes give read as a record on its own, field by field.
TEST_F(Archive, ALogCutAnywhereInItsLastRecordLoadsAsTheRecordReadOnItsOwn) {
    const std::string record = ContributionRecord(*MakeContribution(7, "text"));
    const std::string head = U8(0) + Str(kListTag) + Str("20100405") + U32(1);
    // 1 signal byte plus the 4 count bytes and 29 characters of the tag, 34 in all. Every cut from
    // no field at all up to the full record is tried, and the one-record file holds the same
    // prefix.
    const size_t fieldsStart = 1 + 4 + kContributionTag.size();
    for (size_t kept = fieldsStart; kept <= record.size(); ++kept) {
        SCOPED_TRACE(kept);
        WriteBytes("day.dat", head + record.substr(0, kept));
        WriteBytes("one.dat", record.substr(0, kept));
        const auto day = Read<CContributionListOfDay>("day.dat");
        const auto one = Read<CContribution>("one.dat");
        ASSERT_EQ(day->mContributions.size(), 1u);
        const CContribution& got = *day->mContributions[0];
        EXPECT_EQ(got.mId, one->mId);
        EXPECT_EQ(got.mCreatedAt.view(), one->mCreatedAt.view());
        EXPECT_EQ(got.mScreenName.view(), one->mScreenName.view());
        EXPECT_EQ(got.mName.view(), one->mName.view());
        EXPECT_EQ(got.mText.view(), one->mText.view());
        EXPECT_EQ(got.mFavorited, one->mFavorited);
        EXPECT_EQ(got.mSource.view(), one->mSource.view());
        EXPECT_EQ(got.mIsRead, one->mIsRead);
        EXPECT_EQ(got.mTextPosition, one->mTextPosition);
        EXPECT_EQ(got.mUserNameShowType, one->mUserNameShowType);
    }
}

// Damaged archives: each fails with its own message, the reference keeps what it held and the
// file position returns to where the failing object began.
struct Damage {
    const char* name;
    std::string bytes;
    std::string message;
    // The read position where the object under test begins; the test skips to it first and expects
    // the position back there after the failure.
    uint64_t position;

    // The case's name, where a failure or the test list would show its bytes.
    friend void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }
};

class DamagedArchive : public Archive, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedArchive, FailsWithItsMessageAndRestoresThePosition) {
    const Damage& damage = GetParam();
    WriteBytes("bad.dat", damage.bytes);
    auto list = std::make_shared<CContributionListOfDay>("before");
    const auto original = list;
    Serializer archive("bad.dat", FileMode::In);
    archive.skip(static_cast<int64_t>(damage.position));
    try {
        archive.transfer(list, Tracking::Tracked);
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), damage.message);
    }
    // The shared_ptr must still hold the same list after the failure, not a partly read
    // replacement.
    EXPECT_EQ(list, original);
    EXPECT_EQ(archive.position(), damage.position);
}

const std::string kListHead = U8(0) + Str(kListTag) + Str("20100405");
// The message a pointer read gives when no tag bytes are left: the tag between "the" and "tag" is
// empty.
const std::string kUnknownEmptyTag =
    "Trying to read class that has been written with the  tag through a class reference of type "
    "twitter_api.CContribution.\nThe tag is unknown, you need to register this tag ahead of time.";

// SignalAfterPadding starts after three bytes of padding, so the position must return to 3, not 0.
// The two count cases run out of bytes where a contribution's signal and tag should be, so they
// fail on an empty tag for the element type. The huge count must fail the same way without first
// allocating its promised records. TagCutShort promises a 38-byte tag, the length of the list tag,
// but holds only 14 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedArchive,
    ::testing::Values(
        Damage{"SignalByteTwo", U8(2),
               "Inconsistent archive, expected data_signal or no_data_signal on pointer read.", 0},
        Damage{"SignalAfterPadding", "xyz" + U8(7),
               "Inconsistent archive, expected data_signal or no_data_signal on pointer read.", 3},
        Damage{"BackReferenceNotReadYet", U8(1) + U32(0),
               "Inconsistent archive or sequence error:\n"
               "Tried to access pointer that's not been read yet.",
               0},
        Damage{"CountPromisesOneRecordTooMany",
               kListHead + U32(2) + ContributionRecord(*MakeContribution(1, "x")), kUnknownEmptyTag,
               0},
        Damage{"HugeCountDoesNotAllocate", kListHead + U32(0xFFFFFFFF), kUnknownEmptyTag, 0},
        Damage{"EmptyFile", "",
               "Trying to read class that has been written with the  tag through a class "
               "reference of type twitter_api.CContributionListOfDay.\nThe tag is unknown, you "
               "need to register this tag ahead of time.",
               0},
        Damage{"UnknownTag", U8(0) + Str("Cx"),
               "Trying to read class that has been written with the Cx tag through a class "
               "reference of type twitter_api.CContributionListOfDay.\nThe tag is unknown, you "
               "need to register this tag ahead of time.",
               0},
        Damage{"TagCutShort", U8(0) + U32(38) + "C11twitter_api",
               "Trying to read class that has been written with the C11twitter_api tag through a "
               "class reference of type twitter_api.CContributionListOfDay.\nThe tag is unknown, "
               "you need to register this tag ahead of time.",
               0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Archive, BackReferenceToTheLastObjectReadIsAccepted) {
    auto c = MakeContribution(3, "z");
    // Index 0 names the contribution, the only object finished before the reference, so both
    // entries must share one object.
    const std::string bytes =
        U8(0) + Str(kListTag) + Str("d") + U32(2) + ContributionRecord(*c) + U8(1) + U32(0);
    WriteBytes("d.dat", bytes);
    auto back = Read<CContributionListOfDay>("d.dat");
    ASSERT_EQ(back->mContributions.size(), 2u);
    EXPECT_EQ(back->mContributions[0], back->mContributions[1]);
}

TEST_F(Archive, ScalarsAndStringsAtTheEndOfTheFileKeepTheirValues) {
    // The file is 6 bytes: a whole int32 of 7, then 2 bytes. The second read keeps the upper bytes
    // of the old value (-1 gives 0xFFFF) and takes the two file bytes as its low ones, lowest
    // first. The string read then finds no count at all.
    WriteBytes("v.dat", U32(7) + "\x01\x02");
    Serializer archive("v.dat", FileMode::In);
    int32_t whole = 0;
    int32_t part = -1;
    std::string text = "kept";
    archive.transfer(whole);
    archive.transfer(part);
    archive.transfer(text);
    EXPECT_EQ(whole, 7);
    EXPECT_EQ(part, static_cast<int32_t>(0xFFFF0201));  // the two bytes the file still had
    EXPECT_EQ(text, "");                                // a missing count reads as 0
    // Partial reads still advance the position, here to the end of the 6 bytes.
    EXPECT_EQ(archive.position(), 6u);
}

TEST_F(Archive, EmptyStringIsFourZeroBytes) {
    {
        Serializer archive("e.dat", FileMode::Out);
        std::string empty;
        archive.transfer(empty);
        archive.close();
    }
    EXPECT_EQ(ReadBytes("e.dat"), U32(0));
}

TEST_F(Archive, OpeningFailuresHaveTheirMessages) {
    // 3 is not a FileMode value the serializer accepts, so construction asserts.
    EXPECT_THROW(Serializer("x.dat", static_cast<FileMode>(3)), AssertionError);
    try {
        Serializer archive("missing.dat", FileMode::In);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot open or create file 'missing.dat'");
    }
    try {
        // An output path inside a folder that does not exist adds the system's error text after
        // the file name, which the missing input file's message does not.
        Serializer archive("no/such/folder/x.dat", FileMode::Out);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(
            e.what(),
            "Cannot open or create file 'no/such/folder/x.dat': No such file or directory");
    }
}

TEST_F(Archive, FreshThreadWritesTheSameBytesAsTheMainThread) {
    auto list = std::make_shared<CContributionListOfDay>("20100405");
    list->mContributions = {MakeContribution(1, "a"), MakeContribution(2, "b")};
    // Only this first thread registers the classes. A second thread that never registers must
    // write identical bytes, and a third must read them back.
    std::thread([&] {
        settings::RegisterArchivableClasses();  // as start-up does
        Write("main.dat", list);
    }).join();
    std::thread([&] { Write("thread.dat", list); }).join();
    EXPECT_EQ(ReadBytes("thread.dat"), ReadBytes("main.dat"));

    std::shared_ptr<CContributionListOfDay> back;
    std::thread([&] { back = Read<CContributionListOfDay>("thread.dat"); }).join();
    ASSERT_EQ(back->mContributions.size(), 2u);
    EXPECT_EQ(back->mContributions[1]->mText, "b");
}

}  // namespace
