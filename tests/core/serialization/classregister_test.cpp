/*
 * Checks how archive type tags are derived from qualified class names, and how the per-thread
 * class register maps tags to classes for Serializer. A tag is "C" followed by each name segment,
 * each prefixed with its length. The register tests check that a tag taken by one class is refused
 * to another, and that a class may gain a second tag. They also check that an unregistered
 * subclass fails after its signal byte, and that failed reads leave the position and the target as
 * they were.
 */
#include <gtest/gtest.h>

#include "serialization/classregister.h"
#include "settings/settinginfo.h"
#include "twitter_api/model/contributionlistofday.h"

namespace {

TEST(TypeTag, QualifiedNamesAndTagsOfTheArchivableClasses) {
    struct Case {
        std::string qualified;
        std::string tag;
    };
    // For example, "twitter_api" has 11 characters and "CContribution" 13, giving
    // "C11twitter_api13CContribution".
    const Case cases[] = {
        {serialization::QualifiedName(typeid(twitter_api::CContribution)),
         "C11twitter_api13CContribution"},
        {serialization::QualifiedName(typeid(twitter_api::CContributionListOfDay)),
         "C11twitter_api22CContributionListOfDay"},
    };
    EXPECT_EQ(cases[0].qualified, "twitter_api.CContribution");
    EXPECT_EQ(cases[1].qualified, "twitter_api.CContributionListOfDay");
    for (const auto& c : cases) {
        EXPECT_EQ(serialization::TypeTag(c.qualified), c.tag);
    }
    // The settings record moved namespace; the files users have carry the tag of its first one.
    EXPECT_EQ(serialization::QualifiedName(typeid(settings::CSettingInfo)),
              "settings.CSettingInfo");
    EXPECT_EQ(serialization::TypeTag("DialogSetting.CSettingInfo"),
              "C13DialogSetting12CSettingInfo");
    // TypeTagOf gives the old namespace's tag rather than the one TypeTag would derive from the
    // class's current qualified name.
    EXPECT_EQ(serialization::TypeTagOf<settings::CSettingInfo>(), "C13DialogSetting12CSettingInfo");
}

}  // namespace

#include <thread>

#include "serialization/serializer.h"
#include "support/bytes.h"
#include "support/workdir.h"

namespace subclassing {
// An empty subclass in a namespace of its own, so the refusal message names it as
// subclassing.CSpecialContribution.
class CSpecialContribution : public twitter_api::CContribution {};
}  // namespace subclassing

namespace {

using serialization::ClassRegister;
using serialization::FileMode;
using serialization::Serializer;
using serialization::Tracking;
using Register = ClassRegister<Serializer>;

// Each case runs on a thread of its own, whose register starts empty.
template <class F>
void OnFreshThread(F body) {
    // Joining before returning keeps the fixture's working directory in place until the body has
    // finished.
    std::thread(body).join();
}

class ClassRegisterTest : public ::testing::Test {
  protected:
    ScopedWorkingDirectory dir;
};

TEST_F(ClassRegisterTest, SecondClassUnderATakenTagIsRefused) {
    OnFreshThread([] {
        auto& classes = Register::ForThisThread();
        classes.registerDefault<twitter_api::CContribution>("Tag");
        try {
            classes.registerDefault<twitter_api::CContributionListOfDay>("Tag");
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "There's already a class registered with the name Tag");
        }
        // The list was not entered: writing one falls back to its own type tag.
        auto list = std::make_shared<twitter_api::CContributionListOfDay>("d");
        Serializer out("l.dat", FileMode::Out);
        out.transfer(list, Tracking::Untracked);
        out.close();
        // An untracked write puts no signal byte first, so the file starts with the Str of the
        // 38-character list tag: 4 count bytes plus 38.
        EXPECT_EQ(ReadBytes("l.dat").substr(0, 4 + 38),
                  Str("C11twitter_api22CContributionListOfDay"));
    });
}

TEST_F(ClassRegisterTest, OneClassUnderTwoTagsReadsBothAndWritesTheLater) {
    OnFreshThread([] {
        auto& classes = Register::ForThisThread();
        auto c = std::make_shared<twitter_api::CContribution>();
        const auto write = [&c] {
            Serializer out("c.dat", FileMode::Out);
            out.transfer(c, Tracking::Untracked);
            out.close();
            return ReadBytes("c.dat").substr(0, 8);
        };
        // Registering a second tag for the same class makes writes use the later one, while reads
        // accept either. The 100 zero bytes give the fields after the tag something to read.
        classes.registerDefault<twitter_api::CContribution>("Cold");
        EXPECT_EQ(write(), Str("Cold"));
        classes.registerDefault<twitter_api::CContribution>("Cnew");
        EXPECT_EQ(write(), Str("Cnew"));
        for (const std::string tag : {"Cold", "Cnew"}) {
            WriteBytes("c.dat", Str(tag) + std::string(100, '\0'));
            std::shared_ptr<twitter_api::CContribution> back;
            Serializer in("c.dat", FileMode::In);
            in.transfer(back, Tracking::Untracked);
            EXPECT_TRUE(back) << tag;
        }
    });
}

TEST_F(ClassRegisterTest, UnregisteredSubclassIsRefusedAfterTheSignalByte) {
    OnFreshThread([] {
        std::shared_ptr<twitter_api::CContribution> c =
            std::make_shared<subclassing::CSpecialContribution>();
        Serializer out("c.dat", FileMode::Out);
        try {
            // A tracked write puts out the signal byte before looking the class up, so after the
            // refusal the position is 1.
            out.transfer(c, Tracking::Tracked);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(),
                         "Trying to write unregistered class subclassing.CSpecialContribution "
                         "through class reference of type twitter_api.CContribution.\nYou need "
                         "to register the former ahead of time.");
        }
        EXPECT_EQ(out.position(), 1u);

        // Once the subclass is registered, a round trip through a base-class pointer comes back as
        // the subclass.
        Register::ForThisThread().registerDefault<subclassing::CSpecialContribution>("Cspecial");
        Serializer again("c.dat", FileMode::Out);
        again.transfer(c, Tracking::Untracked);
        again.close();
        std::shared_ptr<twitter_api::CContribution> back;
        Serializer in("c.dat", FileMode::In);
        in.transfer(back, Tracking::Untracked);
        EXPECT_TRUE(std::dynamic_pointer_cast<subclassing::CSpecialContribution>(back));
    });
}

TEST_F(ClassRegisterTest, UnknownTagRestoresThePositionOfItsLengthField) {
    OnFreshThread([] {
        WriteBytes("c.dat", "pad" + Str("Cx"));
        std::shared_ptr<twitter_api::CContribution> back;
        Serializer in("c.dat", FileMode::In);
        // The unknown tag's length field begins after three bytes of padding. The failure must
        // return the position to 3 and leave the target null.
        in.seekTo(3);
        EXPECT_THROW(in.transfer(back, Tracking::Untracked), Exception);
        EXPECT_EQ(in.position(), 3u);
        EXPECT_FALSE(back);
    });
}

TEST_F(ClassRegisterTest, ReadingIntoAnObjectReadsNothing) {
    OnFreshThread([] {
        WriteBytes("c.dat", Str("C11twitter_api13CContribution"));
        auto held = std::make_shared<twitter_api::CContribution>();
        Serializer in("c.dat", FileMode::In);
        try {
            // Reading into a pointer that already holds an object is refused before any byte is
            // consumed, so the position stays at 0.
            in.transfer(held, Tracking::Untracked);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Class must be null to be read");
        }
        EXPECT_EQ(in.position(), 0u);
    });
}

}  // namespace
