/*
 * Runs one GUI pass for a world. BeginGui turns input state into one event, menu moves and pointer
 * edges; the drawing calls then append records to pass_; EndGui sorts these, moves them behind the
 * canvas records into finished_, renders them and runs the canvas clicks. Immediate buttons answer
 * at once from the pointer edges, while canvas buttons are queued as calls. Lookups read
 * finished_, so during a pass they still show the previous one. The press position, stick
 * position, focus path and covered-HUD flag carry over from pass to pass.
 */
#include "engine/ui/Gui.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiRenderer.h"
#include "engine/ui/UiCall.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
constexpr float kDefaultFontSize = 16;

// Colours multiply, so a style alpha of 0.5 under a drawing alpha of 0.5 gives 0.25. A font size
// of 0 or below becomes 16. Empty plain text gives no runs, which the renderer takes as nothing to
// write.
std::vector<TextRun> RunsFor(std::string_view text, const GuiStyle& style, Color drawColor) {
    const Color base = style.textColor * drawColor;
    const float size = style.fontSize > 0 ? float(style.fontSize) : kDefaultFontSize;
    if (style.richText) return ParseRichText(text, base, size);
    if (text.empty()) return {};
    return {TextRun{std::string(text), base, size, false, false}};
}
} // namespace

GuiService::GuiService(World& world) : world_(world) {}

// Depth and skin are not touched here: a value set by one component holds for the next until
// BeginGui resets it.
void GuiService::AfterComponentGui() {
    color = contentColor = Color(1, 1, 1, 1);
}

void GuiService::BeginGui() {
    color = contentColor = Color(1, 1, 1, 1);
    depth = 0;
    skin_ = nullptr;
    sequence_ = 0;
    buttons_.clear();
    pass_.clear();
    retained_.clear();
    event_ = GuiEvent{};
    // Cleared before the input check, so a pass without input reports no click.
    pointerDownNow_ = pointerUpNow_ = false;
    if (!input_) return;

    const Vec2 pos = PointerPosition();
    event_.mousePosition = pos;
    // The press position outlives this pass, because the release usually comes in a later one and
    // is tested against it.
    if (input_->GetPointerButtonDown(0)) {
        pointerDownNow_ = true;
        pointerArmed_ = true;
        pointerDownAt_ = pos;
    }
    // A release counts only after a press seen here. Press and release within one pass also count,
    // since the press has just armed the pointer.
    pointerUpNow_ = pointerArmed_ && input_->GetPointerButtonUp(0);

    nav_ = MenuNav{};
    nav_.up = input_->GetButtonDown("MenuUp");
    nav_.down = input_->GetButtonDown("MenuDown");
    nav_.left = input_->GetButtonDown("MenuLeft");
    nav_.right = input_->GetButtonDown("MenuRight");
    nav_.submit = input_->GetButtonDown("Submit");
    nav_.cancel = input_->GetButtonDown("Cancel");
    // A stick moves the focus once per push past half way.
    const Vec2 stick{input_->GetAxis(navHorizontalAxis), input_->GetAxis(navVerticalAxis)};
    // Compares with the stick of the last pass: 0.3 to 0.7 moves once, 0.7 to 0.9 does not, and
    // the stick must drop to 0.5 or less to move again. navStick_ is therefore updated after the
    // four tests. Stick y is positive upwards, unlike MenuNav::Direction.
    if (stick.x > 0.5f && navStick_.x <= 0.5f) nav_.right = true;
    if (stick.x < -0.5f && navStick_.x >= -0.5f) nav_.left = true;
    if (stick.y > 0.5f && navStick_.y <= 0.5f) nav_.up = true;
    if (stick.y < -0.5f && navStick_.y >= -0.5f) nav_.down = true;
    navStick_ = stick;

    // One event is kept per pass, with key presses before key releases before the pointer. Each
    // search returns on its first hit, so anything every pass needs has to be computed above this
    // point.
    for (const std::string& k : Input::KeyNames()) {
        if (input_->GetKeyDown(k)) {
            event_.type = GuiEvent::Type::KeyDown;
            event_.key = k;
            return;
        }
    }
    for (const std::string& k : Input::KeyNames()) {
        if (input_->GetKeyUp(k)) {
            event_.type = GuiEvent::Type::KeyUp;
            event_.key = k;
            return;
        }
    }
    for (int b = 0; b < kPointerButtonCount; ++b) {
        if (input_->GetPointerButtonDown(b)) {
            event_.type = GuiEvent::Type::MouseDown;
            event_.button = b;
            return;
        }
        if (input_->GetPointerButtonUp(b)) {
            event_.type = GuiEvent::Type::MouseUp;
            event_.button = b;
            return;
        }
    }
}

void GuiService::EndGui() {
    // Canvases lay out and click their buttons after the components' OnGUI, so a button bound
    // to a method that changes the UI acts on this pass's picture.
    std::vector<Canvas*> canvases;
    // Destroyed canvases resolve to null and drop out. Equal sorting orders keep their order in
    // canvases_.
    for (const Ref<Canvas>& r : canvases_)
        if (Canvas* c = r.get()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiCall> clicks;
    std::vector<UiFocusItem> focus;
    for (Canvas* c : canvases)
        if (c->IsLive() && c->IsRootCanvas()) c->Collect(*this, clicks, &focus);
    // Dropping the lists after Collect takes away the canvas buttons' clicks and the focus frame.
    // The claim lasts one pass, so a panel has to renew it in each pass it shows.
    if (menuInputTaken_) {
        clicks.clear();
        focus.clear();
    }
    menuInputTaken_ = false;
    // Has to run before retained_ is moved out below, because the focus frame is appended there
    // and so lands over the canvas draws.
    NavigateCanvases(focus, clicks);

    // A draw at depth -1 survives, one at 0 goes. The flag is saved for the next pass because this
    // pass's immediate buttons have already answered by the time a panel may call CoverHud.
    if (hudCovered_) std::erase_if(pass_, [](const GuiDraw& d) { return d.depth >= 0; });
    hudHiddenLast_ = hudCovered_;
    hudCovered_ = false;
    // Depths 0, -1 and 5 end up as 5, 0, -1, so -1 is painted last, on top. The stable sort keeps
    // call order among equal depths.
    std::stable_sort(pass_.begin(), pass_.end(),
                     [](const GuiDraw& a, const GuiDraw& b) { return a.depth > b.depth; });
    finished_.clear();
    finished_.reserve(retained_.size() + pass_.size());
    for (auto& d : retained_)
        finished_.push_back(std::move(d));
    for (auto& d : pass_)
        finished_.push_back(std::move(d));
    pass_.clear();
    retained_.clear();
    finishedButtons_ = std::move(buttons_);
    buttons_.clear();

    drewToScreen_ = RenderGuiPass(finished_, world_.screen(), world_.log());

    // Disarms after a release, and also when the button is found up without a release having been
    // seen. A press from this pass stays armed even if the button already reads as up.
    if (pointerUpNow_ || (input_ && !input_->GetPointerButton(0) && !pointerDownNow_)) pointerArmed_ = false;

    // Clicks run last, from a local list, so a call that adds or removes canvases or starts other
    // UI changes does not disturb the loops above.
    for (const UiCall& call : clicks)
        call.Invoke(world_);
}

namespace {
// The item nearest in direction `dir` (+y down) from `from`, else -1.
int StepFocus(const std::vector<UiFocusItem>& items, int from, Vec2 dir) {
    auto centre = [](const GuiRect& r) { return Vec2(r.x + r.width / 2, r.y + r.height / 2); };
    const Vec2 c = centre(items[size_t(from)].rect);
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (int(i) == from) continue;
        const Vec2 d = centre(items[i].rect) - c;
        // Measures the distance between centres along the pressed axis; whatever is not more than
        // half a unit ahead is ignored.
        const float along = dir.x != 0 ? d.x * dir.x : d.y * dir.y;
        if (along <= 0.5f) continue;
        const float across = dir.x != 0 ? std::fabs(d.y) : std::fabs(d.x);
        // An item 100 ahead and 0 aside scores 100 and beats one 40 ahead and 50 aside, which
        // scores 140. On a tie the earlier item stays.
        const float score = along + 2 * across; // rather straight on than near but aside
        if (best < 0 || score < bestScore) {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}
} // namespace

// Focus is remembered by object path, since the item list is rebuilt each pass and an index could
// point at another button. If the focused item is absent and no menu key is pressed, the path is
// kept, so focus returns with the item.
void GuiService::NavigateCanvases(const std::vector<UiFocusItem>& items, std::vector<UiCall>& clicks) {
    // While the game wants the pointer for looking, the same buttons steer and shoot.
    if (!input_ || input_->pointerCaptureWanted || items.empty()) return;
    // A pointer press hides the frame but keeps the path; the next menu move shows it again at the
    // same button.
    if (pointerDownNow_) focusShown_ = false;
    int cur = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].call.source == focusPath_) cur = int(i);
    // Cancel presses the first item marked for it, whether or not the focus frame shows.
    if (nav_.cancel)
        for (const UiFocusItem& it : items)
            if (it.cancel) {
                clicks.push_back(it.call);
                break;
            }
    const Vec2 dir = nav_.Direction();
    // Opposite moves cancel out in Direction. A real move wins over Submit in the same pass, and
    // on a diagonal the horizontal part wins.
    if (nav_.up || nav_.down || nav_.left || nav_.right || nav_.submit) {
        if (!focusShown_ || cur < 0) {
            // The first move shows where the focus is; it presses nothing.
            focusShown_ = true;
            if (cur < 0) cur = 0;
        } else if (dir.x != 0 || dir.y != 0) {
            int next = StepFocus(items, cur, dir.x != 0 ? Vec2(dir.x, 0) : Vec2(0, dir.y));
            // With 4 items, down from 3 gives (3 + 1) % 4 = 0 and up from 0 gives (0 + 3) % 4 = 3.
            // Adding size - 1 instead of subtracting 1 keeps the operand of % from going negative.
            if (next < 0) // past the edge: on through the focus order
                next = (cur + ((dir.x > 0 || dir.y > 0) ? 1 : int(items.size()) - 1)) % int(items.size());
            cur = next;
        } else if (nav_.submit) {
            clicks.push_back(items[size_t(cur)].call);
        }
    }
    if (cur < 0) return;
    focusPath_ = items[size_t(cur)].call.source;
    if (!focusShown_) return;
    const GuiRect r = items[size_t(cur)].rect;
    const float t = std::max(2.0f, 3 * world_.screen().guiScale);
    // The frame lies outside the button. Top and bottom bars are longer by t at both ends to fill
    // the corners: with t = 3 a button 100 wide gets bars 106 wide.
    const GuiRect bars[] = {{r.x - t, r.y - t, r.width + 2 * t, t},
                            {r.x - t, r.y + r.height, r.width + 2 * t, t},
                            {r.x - t, r.y, t, r.height},
                            {r.x + r.width, r.y, t, r.height}};
    for (const GuiRect& b : bars) {
        GuiDraw d;
        d.kind = GuiDraw::Kind::Image;
        d.rect = b;
        d.color = {1, 0.82f, 0.2f, 1};
        d.style.background = d.color;
        // Not painted, as the renderer ignores text on images, but it lets FindDraw locate the
        // frame.
        d.text = "focus";
        AddRetained(std::move(d));
    }
}

bool GuiService::KeyDown(std::string_view key) const {
    return input_ && input_->GetKeyDown(key);
}

// Window pixel 300 at scale 1.5 is GUI unit 200. Without input the result lies far off any
// ordinary rectangle, so nothing is hovered; a scale of 0 or less skips the division.
Vec2 GuiService::PointerPosition() const {
    if (!input_) return Vec2(-1e9f);
    const float k = world_.screen().guiScale;
    return k > 0 ? input_->PointerPosition() / k : input_->PointerPosition();
}

bool GuiService::Clicked(GuiRect r) const {
    return pointerUpNow_ && r.Contains(pointerDownAt_) && r.Contains(PointerPosition());
}

// Depth is stamped at the call, so later changes to it leave earlier draws alone.
void GuiService::Add(GuiDraw d) {
    d.depth = depth;
    d.sequence = sequence_++;
    pass_.push_back(std::move(d));
}

// Retained draws are never sorted by depth: the order they are added in is the order they are
// painted in.
void GuiService::AddRetained(GuiDraw d) {
    d.retained = true;
    d.sequence = sequence_++;
    retained_.push_back(std::move(d));
}

// Colours are multiplied in now and the style is copied, so a caller can tint the record without
// changing the shared skin.
GuiDraw GuiService::TextDraw(GuiDraw::Kind kind, GuiRect r, std::string_view text,
                             const GuiStyle& style) const {
    GuiDraw d;
    d.kind = kind;
    d.rect = r;
    d.text = std::string(text);
    d.runs = RunsFor(text, style, color * contentColor);
    d.color = color;
    d.style = style;
    return d;
}

void GuiService::Label(GuiRect r, std::string_view text, const GuiStyle& style) {
    Add(TextDraw(GuiDraw::Kind::Label, r, text, style));
}

void GuiService::DrawTexture(GuiRect r, std::string_view texturePath) {
    GuiDraw d;
    d.kind = GuiDraw::Kind::Texture;
    d.rect = r;
    d.texture = std::string(texturePath);
    d.color = color;
    Add(std::move(d));
}

void GuiService::Box(GuiRect r, std::string_view text, const GuiStyle& style) {
    Add(TextDraw(GuiDraw::Kind::Box, r, text, style));
}

// The button is drawn and its rectangle recorded even when the click is refused.
bool GuiService::Button(GuiRect r, std::string_view text, const GuiStyle& style) {
    GuiDraw d = TextDraw(GuiDraw::Kind::Button, r, text, style);
    buttons_.push_back(r);
    if (input_ && r.Contains(PointerPosition())) {
        // Hover and press tints, so the player sees what the pointer is on.
        const float k = input_->GetPointerButton(0) && r.Contains(pointerDownAt_) ? 0.7f : 1.35f;
        // RGB is scaled and capped at 1 while alpha stays. The default grey of 0.25 becomes about
        // 0.34 under the pointer and 0.175 while held. A press begun elsewhere and dragged here
        // gets the hover tint.
        d.style.background = Color(glm::min(Vec3(d.style.background) * k, Vec3(1)), d.style.background.w);
    }
    Add(std::move(d));
    // Under a covering panel only overlays drawn over it (negative depth) take clicks.
    return Clicked(r) && (!hudHiddenLast_ || depth < 0);
}

// The pointers go into finished_ and are invalid once the next EndGui refills it.
std::vector<const GuiDraw*> GuiService::DrawsOfKind(GuiDraw::Kind kind) const {
    std::vector<const GuiDraw*> out;
    for (const GuiDraw& d : finished_)
        if (d.kind == kind) out.push_back(&d);
    return out;
}

const GuiDraw* GuiService::FindDraw(std::string_view text) const {
    for (const GuiDraw& d : finished_)
        if (!d.text.empty() && d.text.find(text) != std::string::npos) return &d;
    return nullptr;
}

// Adding a canvas twice has no effect; dead references are swept out on the way.
void GuiService::AddCanvas(Canvas* c) {
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    for (const Ref<Canvas>& r : canvases_)
        if (r.get() == c) return;
    canvases_.push_back(MakeRef(c));
}
void GuiService::RemoveCanvas(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

} // namespace nf
