#pragma once
// The bot's behaviour on the shooting range: it looks at the range's start object and presses
// "Use", then shoots each target that comes up (at the head when it is near, at the body when it
// is far) until the run's results show. Like the mission bot it acts only through the input
// layer.

namespace nf {

class Application;
class Input;

class RangeBot {
public:
    explicit RangeBot(Application& app) : app_(app) {}

    // Plays one frame; false when the scene has no range, so the mission behaviour plays.
    bool Feed(Input& in, int frame);
    bool Active() const;   // the scene has a range
    bool RunShown() const; // a run the bot started has reached its results
    int Shots() const { return shots_; }

private:
    Application& app_;
    bool started_ = false; // the run began after the bot's press
    bool useHeld_ = false;
    bool fireHeld_ = false;
    int shots_ = 0;
};

} // namespace nf
