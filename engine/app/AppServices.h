#pragma once
#include "engine/scene/World.h"

#include <string>
#include <string_view>
#include <vector>

namespace nf {

// What the game asks of the application: frame rate, quitting, opening a page, and the
// identifier the store knows the game by. Reached as world.service<AppServices>().
class AppServices : public WorldService {
public:
    explicit AppServices(World& world) : world_(world) {}
    ~AppServices() override;

    // Frames per second the windowed loop aims for; 0 or less runs as fast as the display allows.
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int TargetFrameRate() const { return targetFrameRate_; }

    // The window lost focus or the application went to the background this frame (told by the
    // window host before the frame runs; cleared when the frame ends).
    void NotifyFocusLost() { focusLost_ = true; }
    bool FocusLost() const { return focusLost_; }

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // The identifier is only kept when it matches ^[A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)+$;
    // anything else is refused with an error line and leaves it empty.
    bool SetApplicationIdentifier(std::string_view id);
    const std::string& ApplicationIdentifier() const { return identifier_; }
    static bool IsValidApplicationIdentifier(std::string_view id);

    // Opens the page in the system's browser or store by spawning the opener with an argument
    // vector (never a shell). Refused with an error line: empty, control characters, a leading
    // '-' (the opener would read an option), or no "scheme:" prefix.
    bool OpenUrl(std::string_view url);
    // The store listing: `prefix` followed by the application identifier.
    bool OpenStorePage(std::string_view prefix); // the link must be an https address
    static bool IsHttpsAddress(std::string_view url);
    static bool IsAcceptableUrl(std::string_view url);

    // The program run for OpenUrl, found on PATH; "xdg-open" unless a test swaps it.
    void SetOpenerCommand(std::string program) { opener_ = std::move(program); }
    const std::string& OpenerCommand() const { return opener_; }
    int OpenedPages() const { return opened_; }
    // Waits for every opener started so far to exit; returns how many exited with status 0.
    int WaitForOpeners();

    void EndFrame() override {
        ReapOpeners();
        focusLost_ = false;
    }

private:
    void ReapOpeners();

    World& world_;
    int targetFrameRate_ = -1;
    bool quitRequested_ = false;
    bool focusLost_ = false;
    std::string identifier_;
    std::string opener_ = "xdg-open";
    std::vector<int> children_; // opener processes not yet reaped
    int opened_ = 0;
};

} // namespace nf
