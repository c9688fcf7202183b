/*
 * Keeps one view state (zoom, centre, exact scale) in step with hotkeys, pans and settings, and
 * raises a dirty flag when a new frame is due. An eased step writes its target to rememberedZoom_
 * at once, while view_.zoom trails behind until advanceZoomAnimation brings it there; whatever
 * cuts a step short can thus land on the remembered value. Under pixel-exact zoom the whole scale
 * leads and the zoom is derived from it. Zoom changes come before centre clamping, and clamping
 * before the UV rectangle, because each depends on the one before.
 */
#include "core/ZoomController.h"

#include "core/CursorMotion.h"
#include "core/ExactScale.h"
#include "core/PanSpeed.h"
#include "core/Ticks.h"
#include "core/ZoomSteps.h"
#include "settings/SettingsRanges.h"
#include "text/Log.h"

#include <algorithm>

namespace {

// Must be exceeded, not just reached, between two pan lines: a pan held for one second logs at
// most five.
constexpr uint32_t kMotionLogIntervalMs = 200;

}  // namespace

// The centre is a share of the source from 0 to 1, as saveView writes it, so it still fits a
// source of another size. The zooms are taken unclamped; adoptZoomLimits brings them into range.
void ZoomController::applyViewMemory() {
    if (settings_.rememberView) {
        view_.rememberedCenter = {settings_.lastCenterU, settings_.lastCenterV};
        view_.rememberedCenterValid = true;
        view_.zoom = rememberedZoom_ = settings_.lastZoom;
    } else {
        view_.zoom = rememberedZoom_ = settings_.zoomStart;
    }
}

// Both zooms are clamped because endZoomAnimation lands on the remembered one: a step heading for
// 8 when the maximum drops to 6 must end at 6.
void ZoomController::adoptZoomLimits() {
    view_.zoom = clampZoomFactor(view_.zoom, settings_);
    rememberedZoom_ = clampZoomFactor(rememberedZoom_, settings_);
}

void ZoomController::placeSwitchOnView(bool wholeWindow) {
    if (wholeWindow) {
        rememberedZoom_ = settings_.zoomMin;
        view_.rememberedCenterValid = false;
        // saveView stores a centre only when both coordinates are above 0, so this one leaves the
        // saved centre alone.
        view_.viewCenter = {0.0f, 0.0f};
    }
    // Switch-on is instant, whatever a step of the last spell left.
    endZoomAnimation();
    view_.zoom = rememberedZoom_;
    // With 0 here the next syncExactScale picks its scale from the zoom just set, even without
    // fromZoom; a scale left from before would overwrite that zoom.
    view_.exactScale = 0;
}

// Ending the step first stores its target, not an eased value: switched off at 2.3 on the way to
// 3, the view comes back at 3.
void ZoomController::rememberZoom() {
    endZoomAnimation();
    rememberedZoom_ = view_.zoom;
}

// The record is updated whether or not the view is remembered; the result only tells the owner if
// it is worth saving. A centre at 960 in a source 1920 wide is stored as 0.5.
bool ZoomController::saveView() {
    const SourceSize& size = view_.sourceSize;
    if (size.known() && view_.viewCenter.x > 0.0f && view_.viewCenter.y > 0.0f) {
        settings_.lastCenterU = std::clamp(view_.viewCenter.x / static_cast<float>(size.width), 0.0f, 1.0f);
        settings_.lastCenterV = std::clamp(view_.viewCenter.y / static_cast<float>(size.height), 0.0f, 1.0f);
    }
    settings_.lastZoom = rememberedZoom_;
    return settings_.rememberView;
}

// A scale above 0 marks pixel-exact mode, which jumps; otherwise the step is eased. With a step of
// 0.5, a second press at 2.2 on the way from 2 to 2.5 aims at 3, and the easing sets out from 2.2,
// so nothing jumps.
void ZoomController::stepZoom(int direction, double nowMs) {
    if (view_.exactScale > 0) {
        // Whole scales only, so no eased values in between.
        const float fit = fitScale(view_, false).x;
        const ExactScaleRange range = exactScaleRange(fit, settings_.zoomMin, settings_.zoomMax);
        view_.exactScale = steppedExactScale(view_.exactScale, direction, range);
        // The scale is fit times zoom, hence the division: scale 3 at a fit of 1.5 is zoom 2.
        view_.zoom = rememberedZoom_ = static_cast<float>(view_.exactScale) / fit;
    } else {
        // Steps pressed during a move go on from where that move ends.
        const float from = animation_.moving() ? animation_.target() : view_.zoom;
        rememberedZoom_ = steppedZoom(from, direction, settings_.zoomStep, settings_.zoomMin, settings_.zoomMax);
        zoomSampledAt_ = nowMs;
        animation_.start(view_.zoom, rememberedZoom_, zoomSampledAt_, settings_.zoomAnimationMs);
        // Asked after start, so that a step with no move to make logs no frames.
        logStepFrames_ = animation_.moving();
        view_.zoom = animation_.zoomAt(zoomSampledAt_);
    }
    viewDirty_ = true;
}

void ZoomController::advanceZoomAnimation(double nowMs) {
    if (!animation_.moving()) return;
    zoomSampledAt_ = nowMs;
    view_.zoom = animation_.zoomAt(zoomSampledAt_);
    // The part of the source in view changes with the zoom, and the centre's bounds with it, so a
    // centre that was valid a tick ago may now be outside them.
    if (view_.sourceSize.known())
        clampViewCenter(view_, view_.sourceSize.width, view_.sourceSize.height, settings_.stretchToMonitor);
    // Drawn every tick of the move, a still picture too.
    viewDirty_ = true;
}

// Without a step under way the zoom is left as it is. No frame is requested here; a caller that
// needs one marks the view itself, as refreshAfterSettings does.
void ZoomController::endZoomAnimation() {
    if (!animation_.moving()) return;
    // A step's target is the remembered zoom (brought into new limits when settings changed).
    view_.zoom = rememberedZoom_;
    animation_.finish();
}

void ZoomController::syncExactScale(bool fromZoom) {
    if (!settings_.pixelExactZoom) {
        view_.exactScale = 0;
        return;
    }
    // Until the size is known there is no fit to work from; scale and zoom wait for a later call.
    if (!view_.sourceSize.known()) return;
    const float fit = fitScale(view_, false).x;
    const ExactScaleRange range = exactScaleRange(fit, settings_.zoomMin, settings_.zoomMax);
    // Keeping the present scale stops it drifting through rounding when only the fit or the limits
    // changed: scale 6 in a range of 1 to 4 becomes 4.
    const int scale = fromZoom || view_.exactScale == 0 ? exactScaleFor(fit, view_.zoom, range)
                                                        : std::clamp(view_.exactScale, range.low, range.high);
    if (scale != view_.exactScale) viewDirty_ = true;
    view_.exactScale = scale;
    // Written even when the scale stays the same, since the fit may have changed: scale 3 is zoom
    // 2 at a fit of 1.5 but 2.5 at 1.2.
    view_.zoom = rememberedZoom_ = static_cast<float>(scale) / fit;
}

void ZoomController::showWholeWindow() {
    const bool stretch = settings_.stretchToMonitor;
    // Finished directly, not through endZoomAnimation, because the step's target is replaced on
    // the next line.
    animation_.finish();
    view_.zoom = rememberedZoom_ = settings_.zoomMin;
    // May move the zoom off zoomMin to reach a whole scale, so it has to run before the centre and
    // the UV rectangle are worked out.
    syncExactScale(true);
    if (view_.sourceSize.known()) {
        view_.viewCenter = {static_cast<float>(view_.sourceSize.width) / 2.0f,
                            static_cast<float>(view_.sourceSize.height) / 2.0f};
        clampViewCenter(view_, view_.sourceSize.width, view_.sourceSize.height, stretch);
        updateUvRect(view_, stretch);
    }
    viewDirty_ = true;
}

// A step cut short must settle first: syncExactScale picks the scale from the zoom it finds, and
// the clamp and the UV rectangle then use the final zoom.
void ZoomController::refreshAfterSettings() {
    const bool stretch = settings_.stretchToMonitor;
    endZoomAnimation();
    syncExactScale(true);
    clampViewCenter(view_, view_.sourceSize.width, view_.sourceSize.height, stretch);
    updateUvRect(view_, stretch);
    viewDirty_ = true;
}

// Motion is divided by the zoom, so the picture crosses the screen at the same speed at every
// zoom: 8 units at zoom 4 shift the centre by 2 source pixels. Before the source size is known,
// panMoving_ keeps its value too.
PanStep ZoomController::pan(const PanInput& input, float dt, bool followsCursor) {
    PanStep step;
    if (!view_.sourceSize.known()) return step;
    const FloatPair d = panMotion(input, settings_.panSpeed, settings_.mouseSensitivity, dt);
    const bool moving = d.x != 0.0f || d.y != 0.0f;
    // Where a pan leaves the view is logged with the frame that shows it.
    if (panMoving_ && !moving) {
        step.settled = true;
        viewDirty_ = true;
    }
    panMoving_ = moving;
    const bool stretch = settings_.stretchToMonitor;
    if (followsCursor) {
        // The view follows the game cursor in this tick's cursor step.
        if (moving) {
            const FloatPair frame = frameOnScreen(view_).size;
            // The same shift as below, turned from source into screen pixels: with a 960 wide
            // source shown 1920 wide, 10 units at zoom 2 are 5 source pixels, so the cursor moves
            // 10.
            step.cursorMove = {frame.x / static_cast<float>(view_.sourceSize.width) * d.x / view_.zoom,
                               frame.y / static_cast<float>(view_.sourceSize.height) * d.y / view_.zoom};
        }
        return step;
    }
    if (!moving) {
        // The bounds may have moved since the last tick, through a zoom step for one, so a resting
        // view is clamped too.
        clampViewCenter(view_, view_.sourceSize.width, view_.sourceSize.height, stretch);
        return step;
    }
    view_.viewCenter.x += d.x / view_.zoom;
    view_.viewCenter.y += d.y / view_.zoom;
    clampViewCenter(view_, view_.sourceSize.width, view_.sourceSize.height, stretch);
    viewDirty_ = true;
    const uint32_t now = GetTickCount();
    if (ticksSince(now, lastPanLogTick_) > kMotionLogIntervalMs) {
        lastPanLogTick_ = now;
        Log::info(L"Pan center=%.1f,%.1f zoom=%.1f d=%.1f,%.1f", view_.viewCenter.x, view_.viewCenter.y, view_.zoom,
                  d.x, d.y);
    }
    return step;
}

// Speed and sensitivity are replaced as a pair worked out together. Any direction but 0 reports a
// change, even if a limit left both values as they were.
bool ZoomController::changePanSpeed(int direction) {
    if (direction == 0) return false;
    const PanSpeedChange change = changedPanSpeed(settings_.panSpeed, settings_.mouseSensitivity, direction,
                                                  settings_.panSpeedStep, settings_.panSpeedMin, settings_.panSpeedMax);
    settings_.panSpeed = change.panSpeed;
    settings_.mouseSensitivity = change.mouseSensitivity;
    return true;
}

bool ZoomController::toggleOverview() {
    settings_.overview = !settings_.overview;
    Log::info(settings_.overview ? L"Overview on" : L"Overview off");
    // An empty record differs from every picture, so the next inset drawn is logged even at its
    // old place.
    loggedInsetPicture_.reset();
    viewDirty_ = true;
    return true;
}

std::optional<InsetDraw> ZoomController::overviewInset(uint32_t swapW, uint32_t swapH, uint32_t width,
                                                       uint32_t height, const UvRect& uv, FloatPair cursor,
                                                       FloatPair arrowSize) {
    const std::optional<InsetLayout> home = insetLayout(swapW, swapH, width, height, InsetCorner::TopRight);
    if (!home) return std::nullopt;
    // The arrow is tested against the top-right frame even while the inset sits in another corner,
    // so the inset's own move does not alter the next answer. insetCorner_ carries the choice from
    // frame to frame.
    insetCorner_ = nextInsetCorner(insetCorner_, cursor, arrowSize, home->frame);
    const std::optional<InsetLayout> layout =
        insetCorner_ == InsetCorner::TopRight ? home : insetLayout(swapW, swapH, width, height, insetCorner_);
    if (!layout) return std::nullopt;
    const PixelRect& picture = layout->picture;
    if (picture != loggedInsetPicture_) {
        loggedInsetPicture_ = picture;
        Log::info(L"Overview inset %d,%d %dx%d", picture.left, picture.top, picture.width(), picture.height());
    }
    return InsetDraw{*layout, viewRectInInset(picture, uv)};
}

// Up to and with the frame at the target: when into the step its zoom was taken, where the arrow
// is and which game point (in source pixels) it stands for.
void ZoomController::logZoomStepFrame(const UvRect& uv, POINT gameCursor) {
    if (!logStepFrames_) return;
    const FrameOnScreen frame = frameOnScreen(view_);
    // Screen to source pixels: a cursor at 300 in a frame that starts at 100 and shows 960 source
    // pixels over 1920 stands for 100.
    const float gameX = (static_cast<float>(gameCursor.x - frame.origin.x)) *
                        static_cast<float>(view_.sourceSize.width) / frame.size.x;
    const float gameY = (static_cast<float>(gameCursor.y - frame.origin.y)) *
                        static_cast<float>(view_.sourceSize.height) / frame.size.y;
    Log::info(L"Zoom step frame t=%.1f zoom=%.4f uv=%.5f,%.5f-%.5f,%.5f center=%.2f,%.2f arrow=%.2f,%.2f "
              L"game=%.2f,%.2f",
              zoomSampledAt_ - animation_.startedAt(), view_.zoom, uv.uMin, uv.vMin, uv.uMax, uv.vMax,
              view_.viewCenter.x, view_.viewCenter.y, view_.visualCursor.x, view_.visualCursor.y, gameX, gameY);
    // Cleared only after logging, so the frame drawn once the move has ended still gets its line.
    if (!animation_.moving()) logStepFrames_ = false;
}

void ZoomController::logSourceSize() const {
    Log::info(L"Source size %ux%u, view center %.1f,%.1f zoom %.1f", view_.sourceSize.width, view_.sourceSize.height,
              view_.viewCenter.x, view_.viewCenter.y, view_.zoom);
}
