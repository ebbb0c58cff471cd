/*
 * Checks how application identifiers, web addresses and interstitial requests are handled, mostly
 * by what lands in the world's log. In the opener tests a recorder program takes the place of the
 * system's opener and writes what it received to a file, which may be read only after
 * WaitForOpeners returns. A refusal is seen in a false return, in the count of error lines and,
 * for addresses, in that file never coming into being. Loops that share one world clear its log
 * first, so a count belongs to a single case.
 */
#include "engine/app/Application.h"

#include "tests/app/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace nf {
namespace {

using testing_app::TempFolder;

TEST(ApplicationIdentifier, OnlyDottedNamesAreKept) {
    struct Case {
        const char* id;
        bool ok;
    };
    // The table draws the rule: two or more parts joined by single dots, where a part starts with
    // an ASCII letter and goes on with letters, digits or underscores. "A_1.b2_" passes, while
    // "com._x" and "com.1x" fail on the first character of the second part.
    const Case cases[] = {
        {"com.nightfront.game", true},
        {"a.b", true},
        {"A_1.b2_", true},
        {"x.y_.z9", true},
        {"", false},
        {"com", false},
        {".com.x", false},
        {"com.", false},
        {"com..x", false},
        {"1com.x", false},
        {"com.1x", false},
        {"com._x", false},
        {"com.x;rm -rf ~", false},
        {"com.x\n", false},
        {"com x.y", false},
        {"com-x.y", false},
        {"com.x/../y", false},
        {"caf\xc3\xa9.x", false},
        {"com.x$(id)", false},
    };
    for (const Case& c : cases) {
        // A new world per case starts with an empty log and no identifier, so a refused id must
        // read back as an empty string and leave exactly one error.
        World world;
        AppServices app(world);
        EXPECT_EQ(AppServices::IsValidApplicationIdentifier(c.id), c.ok) << c.id;
        EXPECT_EQ(app.SetApplicationIdentifier(c.id), c.ok) << c.id;
        EXPECT_EQ(app.ApplicationIdentifier(), c.ok ? std::string(c.id) : std::string()) << c.id;
        EXPECT_EQ(world.log().ErrorCount(), c.ok ? 0 : 1) << c.id;
    }
}

// The opener is a recorder that writes the argument vector it got; a shell would have run the
// commands hidden in the address instead.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the path is fixed here. The file appears when the recorder runs, so its absence
        // later proves that no opener was started.
        log_ = dir_.path() / "argv.txt";
        ::setenv("NF_ARGV_LOG", log_.c_str(), 1);
        app_.SetOpenerCommand(NF_ARGV_RECORDER);
    }
    void TearDown() override { ::unsetenv("NF_ARGV_LOG"); }
    std::string Recorded() { return dir_.Read("argv.txt"); }

    TempFolder dir_;
    std::filesystem::path log_;
    World world_;
    // Built from world_, so it has to stay declared after it; members are destroyed in reverse
    // order.
    AppServices app_{world_};
};

TEST_F(OpenerTest, AddressReachesTheOpenerAsOneArgument) {
    // A shell that interpreted any of the touch commands in the address would create this file.
    const std::string marker = (dir_.path() / "pwned").string();
    const std::string url =
        "https://example.com/?q=a;touch " + marker + "&b=$(touch " + marker + ")|`touch " + marker + "`'\"";
    ASSERT_TRUE(app_.OpenUrl(url));
    // The wait comes before the read because the opener is a separate process that may still be
    // writing.
    EXPECT_EQ(app_.WaitForOpeners(), 1);
    EXPECT_EQ(Recorded(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(world_.log().ErrorCount(), 0);
}

TEST_F(OpenerTest, StorePageIsPrefixAndIdentifier) {
    ASSERT_TRUE(app_.SetApplicationIdentifier("com.nightfront.game"));
    ASSERT_TRUE(app_.OpenStorePage("https://store.example/app/details?id="));
    app_.WaitForOpeners();
    EXPECT_EQ(Recorded(), "1\nhttps://store.example/app/details?id=com.nightfront.game\n");
}

// A scene's prefix decides the link: anything but a web address is refused before the opener.
TEST_F(OpenerTest, StoreLinkOtherThanHttpsIsRefused) {
    ASSERT_TRUE(app_.SetApplicationIdentifier("com.nightfront.game"));
    for (const char* prefix :
         {"file:///etc/", "market://details?id=", "http://store.example/", "javascript:", "HTTPS:/x/",
          "https:///", "https://@evil/", "https://a b/", "ftp://x/", "/usr/bin/", "xdg:"}) {
        world_.log().Clear();
        EXPECT_FALSE(app_.OpenStorePage(prefix)) << prefix;
        EXPECT_EQ(world_.log().ErrorCount(), 1) << prefix;
        EXPECT_TRUE(world_.log().Contains("not an https address")) << prefix;
    }
    EXPECT_EQ(app_.OpenedPages(), 0);
    EXPECT_FALSE(std::filesystem::exists(log_));
    world_.log().Clear();
    // The counterpart to the refusals: the scheme may be in capitals and the host may carry a
    // port.
    EXPECT_TRUE(app_.OpenStorePage("HTTPS://Store.Example:443/app/"));
    app_.WaitForOpeners();
}

TEST_F(OpenerTest, MalformedIdentifierNeverReachesTheOpener) {
    for (const char* bad : {"com.x;id", "com.x y", "-x.y", ""}) {
        world_.log().Clear();
        EXPECT_FALSE(app_.SetApplicationIdentifier(bad)) << bad;
        // The refused identifier is not stored, so the store page has nothing to append and fails
        // as well. That gives two errors, one from either call.
        EXPECT_FALSE(app_.OpenStorePage("https://store.example/details?id=")) << bad;
        EXPECT_EQ(world_.log().ErrorCount(), 2) << bad;
    }
    EXPECT_EQ(app_.OpenedPages(), 0);
    EXPECT_FALSE(std::filesystem::exists(log_));
}

TEST_F(OpenerTest, OddAddressesAreRefused) {
    // A leading dash could be taken by the opener as an option. The others lack a scheme or a
    // remainder, start the scheme with a digit, or hold a control character.
    for (const char* bad : {"", "-oProxyCommand=x", "--help", "noscheme", "http:", ":x", "1http://x",
                            "http://a\nb", "http://a\x7f"}) {
        world_.log().Clear();
        EXPECT_FALSE(app_.OpenUrl(bad)) << bad;
        EXPECT_EQ(world_.log().ErrorCount(), 1) << bad;
    }
    EXPECT_EQ(app_.OpenedPages(), 0);
    EXPECT_FALSE(std::filesystem::exists(log_));
}

TEST_F(OpenerTest, MissingOpenerIsOneErrorLine) {
    app_.SetOpenerCommand("nf-no-such-opener-program");
    // The failure to start is known within the call itself, so no wait is needed before looking at
    // the log.
    EXPECT_FALSE(app_.OpenUrl("https://example.com"));
    EXPECT_EQ(world_.log().ErrorCount(), 1);
}

TEST(AdvertisingTest, EveryInterstitialRequestIsLogged) {
    World world;
    AdvertisingService ads(world);
    ads.ShowInterstitial();
    ads.ShowInterstitial();
    EXPECT_EQ(ads.InterstitialRequests(), 2);
    int lines = 0;
    // Searching backwards from position 0 can match only at the start of the text, so this counts
    // lines that begin with the message.
    for (const auto& l : world.log().Lines())
        lines += l.text.rfind("advert: interstitial requested", 0) == 0;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(world.log().ErrorCount(), 0);
}

TEST(AdvertisingTest, ServiceIsReachableFromTheWorld) {
    TempFolder dir;
    AppConfig config;
    config.dataDir = dir.path();
    Application app(std::move(config));
    ASSERT_NE(app.world().service<AdvertisingService>(), nullptr);
    ASSERT_NE(app.world().service<AppServices>(), nullptr);
    ASSERT_NE(app.world().service<SceneManager>(), nullptr);
    ASSERT_NE(app.world().service<SettingsService>(), nullptr);
    ASSERT_NE(app.world().service<InputService>(), nullptr);
    app.world().service<AdvertisingService>()->ShowInterstitial();
    EXPECT_TRUE(app.world().log().Contains("advert: interstitial requested"));
}

} // namespace
} // namespace nf
