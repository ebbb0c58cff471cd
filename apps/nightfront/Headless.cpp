/*
 * Plays a run without a window and prints its results to standard output, with a few helpers that
 * find the content folder, format text and print log lines. RunHeadless sets up the application,
 * attaches an optional recorder and bot, then steps frames until the count is reached, the game
 * asks to quit or the bot's mission is complete. Log and hash lines come out during the run, and
 * one JSON summary closes it. The summary is put together while the scene is still alive, and the
 * scene is cleared before it is printed.
 */
#include "apps/nightfront/Runner.h"

#include "apps/nightfront/Bot.h"

#include "engine/app/Application.h"
#include "engine/app/FrameStats.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/core/CharConv.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputTimeline.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace nf {

namespace {
// Text for a JSON number; a failed conversion gives "0", so the summary stays parseable.
std::string ShortestNumber(double v) {
    char buf[64];
    auto [end, ec] = ToChars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
} // namespace

std::filesystem::path ContentDirFor(const RunOptions& options) {
    namespace fs = std::filesystem;
    // First match wins: the option, the environment variable, a folder near the binary, then the
    // built-in path. Relative paths resolve against the working directory at the time of the call.
    if (!options.contentDir.empty()) return fs::absolute(options.contentDir);
    if (const char* env = std::getenv("NF_CONTENT_DIR"); env && *env) return fs::absolute(env);
    // An installed or copied game carries its content beside the binary, so it runs from anywhere.
    std::error_code ec;
    // This link exists on Linux; elsewhere the read sets ec instead of throwing, and the search
    // falls through to the built-in path.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate :
             {exe.parent_path() / "content", exe.parent_path().parent_path() / "share/nightfront/content"}) {
            // A folder counts only if it holds the scene list. For /opt/game/bin/nightfront the
            // candidates are /opt/game/bin/content and /opt/game/share/nightfront/content.
            if (fs::is_regular_file(candidate / "scenes/build.json", ec)) return candidate;
        }
    }
    return NF_CONTENT_DIR;
}

std::string JsonQuote(std::string_view s) {
    std::string out = "\"";
    // Unsigned, so UTF-8 bytes from 0x80 up don't turn negative and land in the control character
    // case; they are copied as they are.
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

void PrintLogLine(bool error, std::string_view text) {
    // One output line per log line, so a reader can split on newlines.
    std::string line = error ? "error: " : "log: ";
    for (char c : text)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    WriteOutputLine(line);
}

int RunHeadless(const RunOptions& o) {
    // No sound device without a window: the same run sounds the same (silent) everywhere.
    AudioService::SetDefaults({AudioBackend::Null, "", false});
    Application app(ConfigFor(
        o, [](Log::Kind kind, std::string_view text) { PrintLogLine(kind == Log::Kind::Error, text); }));
    World& world = app.world();
    PrepareRun(app, o);
    std::unique_ptr<InputRecorder> recorder;
    if (!o.record.empty()) recorder = std::make_unique<InputRecorder>(app.input());

    std::unique_ptr<Bot> bot;
    if (o.bot) bot = std::make_unique<Bot>(app);

    // With 0 frames the loop is skipped and the summary describes the scene as prepared.
    const int64_t frames = o.FrameCount();
    int64_t ran = 0;
    // Every frame's sample, so that the report's p95 is over the whole run, not its last seconds.
    FrameStats stats(o.stats ? size_t(std::clamp<int64_t>(frames, 1, int64_t(1) << 22)) : 0);
    while (ran < frames && !app.QuitRequested()) {
        app.Frame(float(o.dt));
        if (o.stats) {
            const FrameTimes& t = world.LastFrameTimes();
            stats.Add({t.step, t.render, t.gui, 0});
        }
        ++ran;
        // The zero test also guards the modulo. As ran is already incremented, an interval of 10
        // prints after frames 10, 20 and so on.
        if (o.hashEvery > 0 && ran % o.hashEvery == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "hash: %lld %016llx\n", static_cast<long long>(ran),
                          static_cast<unsigned long long>(StateHash(world)));
            std::fputs(line, stdout);
            if (o.hashObjects) std::fputs(ObjectStateLines(world).c_str(), stdout);
        }
        // Checked after the hash, so the finishing frame is counted and can still print its line.
        if (bot && bot->MissionComplete()) break;
    }
    // The bot's destructor removes its input feeder, which needs the application alive.
    bot.reset();

    if (recorder) {
        recorder->Stop();
        recorder->Write(o.record, world.log());
    }

    std::string fields = "{";
    for (size_t i = 0; i < o.dumps.size(); ++i) {
        if (i) fields += ",";
        // Only the key is quoted here; FieldToJson has to return a complete JSON value.
        fields += JsonQuote(o.dumps[i]) + ":" + FieldToJson(world, o.dumps[i]);
    }
    fields += "}";

    std::string settings = "{";
    bool first = true;
    for (const auto& [key, value] : app.settings().All()) {
        if (!first) settings += ",";
        first = false;
        settings += JsonQuote(key) + ":" + std::to_string(value);
    }
    settings += "}";

    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(StateHash(world)));

    // Time, error count and hash are fixed here, so errors logged while the scene is cleared are
    // printed but not counted.
    std::string last =
        "{\"frames\":" + std::to_string(ran) + ",\"time\":" + ShortestNumber(world.time().time) +
        ",\"errors\":" + std::to_string(world.log().ErrorCount()) + ",\"fields\":" + fields +
        ",\"settings\":" + settings + (o.stats ? ",\"stats\":" + stats.Summarize().Json() : std::string()) +
        ",\"hash\":\"" + hash + "\"}\n";
    // The scene ends before the summary, so whatever its components log on the way out still
    // comes before the last line.
    world.Clear();
    // With no sink, log lines from the application's own teardown can't follow the summary.
    world.log().SetSink({});
    std::fwrite(last.data(), 1, last.size(), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace nf
