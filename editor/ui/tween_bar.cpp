/*
 * Fills the transform bar for a running wave or motion path session. Each show function reads its
 * session from editing.tweenSessions(), dismisses the bar when there is none, and joins the values
 * on display into a signature; the content is built again only when the bar does not already show
 * that signature. The controls keep the values they were built with, and their callbacks change
 * the session and then call h.changed(). A newly displayed value must therefore join the signature
 * as well, or the bar would go on showing the old one.
 */
#include "editor/ui/tween_bar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/wave_session.h"

namespace dad {
namespace {

using Group = std::function<QWidget*(QWidget*)>;

// The pin's ends are named for the edge that stays: top and bottom while rows sway
// sideways, left and right while columns bob.
std::vector<BarChoice> pinChoices(const SessionBarHooks& h, const std::string& axis) {
  // The ids stay low and high for both axes and only the labels switch: low reads wave.anchorTop
  // on axis x and wave.anchorLeft otherwise.
  const bool x = axis == "x";
  return {{"none", h.text("wave.anchorNone"), h.text("wave.anchorNoneHint")},
          {"low", h.text(x ? "wave.anchorTop" : "wave.anchorLeft"), h.text("wave.anchorHint")},
          {"high", h.text(x ? "wave.anchorBottom" : "wave.anchorRight"), h.text("wave.anchorHint")}};
}

// Returns a builder that makes the widgets once it is given their parent. The hooks and the wave
// are copied into it, but editing is held by reference, in the callbacks too, so it must outlive
// them.
Group waveGroups(const WarpStateView& editing, const SessionBarHooks& h, const Wave& wave) {
  return [&editing, h, wave](QWidget* parent) {
    auto update = [&editing, h](WavePatch patch) {
      updateWaveSession(editing.tweenSessions(), patch);
      h.changed();
    };
    // One stepper serves three numbers: field points to a WavePatch member, so the patch sets the
    // changed number alone. The callback copies update and field because it is still in use after
    // the builder has returned and its locals are gone.
    auto stepper = [&](const char* key, int value, FieldRange range, auto field) {
      QWidget* group = barGroup(
          parent, h.text(key), {barStepper(parent, h.text(key), value, range, [update, field](int v) {
            WavePatch patch;
            patch.*field = v;
            update(patch);
          })});
      // The hint's key is the label's key with Hint added, so wave.cycles needs a text for
      // wave.cyclesHint.
      group->setToolTip(QString::fromStdString(h.text(std::string(key) + "Hint")));
      return group;
    };
    QWidget* axis = barSegments(parent, "axis",
                                {{"x", h.text("wave.axisX"), h.text("wave.axisXHint")},
                                 {"y", h.text("wave.axisY"), h.text("wave.axisYHint")}},
                                wave.axis, [update](const std::string& id) { update({.axis = id}); });
    QWidget* pin = barGroup(
        parent, h.text("wave.anchorLabel"),
        {barSegments(parent, h.text("wave.anchorLabel"), pinChoices(h, wave.axis), wave.anchor.value_or("none"),
                     [update](const std::string& id) {
                       WavePatch patch;
                       // The id none stands for an empty optional, the reverse of the value_or
                       // that picks the segment above.
                       patch.anchor = id == "none" ? std::optional<std::string>() : std::optional(id);
                       update(patch);
                     })});
    return barGroup(parent, "",
                    {axis, stepper("wave.amplitude", wave.amplitude, kWaveAmplitude, &WavePatch::amplitude),
                     stepper("wave.wavelength", wave.wavelength, kWaveLength, &WavePatch::wavelength),
                     stepper("wave.cycles", wave.cycles, kWaveCycles, &WavePatch::cycles), pin});
  };
}

}  // namespace

void showWaveSession(TransformBar& bar, const WarpStateView& editing, const SessionBarHooks& h) {
  const std::optional<WaveSession>& session = editing.tweenSessions().waveSession;
  if (!session) {
    bar.dismiss();
    return;
  }
  const Wave& w = session->wave;
  // An x wave with amplitude 4, wavelength 32, 2 cycles and no pin gives x|4|32|2|none. The
  // separators keep 1 and 23 apart from 12 and 3.
  const std::string signature = w.axis + "|" + std::to_string(w.amplitude) + "|" + std::to_string(w.wavelength) +
                                "|" + std::to_string(w.cycles) + "|" + w.anchor.value_or("none");
  if (bar.shows(signature)) return;
  bar.setContent(h.text("bar.modeWave"), {waveGroups(editing, h, w)},
                 {{h.text("dialog.common.cancel"), "secondary",
                   [&editing, h] {
                     cancelWaveSession(editing.tweenSessions());
                     h.changed();
                   }},
                  {h.text("dialog.common.apply"), "primary", [&editing, h] {
                     TweenSessions& t = editing.tweenSessions();
                     // Read before the apply, so the notice depends on the session as it was and
                     // not on what the apply leaves behind.
                     const bool existing = t.waveSession && t.waveSession->tweenId;
                     if (auto done = applyWaveSession(t); !done) {
                       h.opError(done.error());
                     } else {
                       h.notice(existing ? "notice.waveUpdated" : "notice.waveCreated");
                     }
                     h.changed();
                   }}});
  bar.show();
}

void showPathSession(TransformBar& bar, const WarpStateView& editing, const SessionBarHooks& h) {
  const std::optional<PathSession>& session = editing.tweenSessions().pathSession;
  if (!session) {
    bar.dismiss();
    return;
  }
  const bool smooth = session->smooth;
  const bool closed = session->closed;
  const bool ready = pathApplyEnabled(static_cast<int>(session->points.size()));
  // Three digits, one for each flag: 101 is smooth, open and ready. The number of points enters
  // only through ready, so a further point rebuilds the bar only when it changes whether the path
  // can be applied.
  if (bar.shows(std::to_string(smooth) + std::to_string(closed) + std::to_string(ready))) return;
  const Group toggles = [&editing, h, smooth, closed](QWidget* parent) {
    return barGroup(parent, "",
                    {barButton(parent, {h.text("path.smooth"), "toggle",
                                        [&editing, h, smooth] {
                                          // Sets the opposite of the flag the button was built
                                          // with. The changed flag alters the signature, so the
                                          // next button is built with the new value.
                                          setPathSmooth(editing.tweenSessions(), !smooth);
                                          h.changed();
                                        },
                                        true, smooth, h.text("path.smoothHint")}),
                     barButton(parent, {h.text("path.closed"), "toggle",
                                        [&editing, h, closed] {
                                          setPathClosed(editing.tweenSessions(), !closed);
                                          h.changed();
                                        },
                                        true, closed, h.text("path.closedHint")})});
  };
  bar.setContent(h.text("bar.modePath"), {toggles},
                 {{h.text("dialog.common.cancel"), "secondary",
                   [&editing, h] {
                     cancelPathSession(editing.tweenSessions());
                     h.changed();
                   }},
                  {h.text("dialog.common.apply"), "primary",
                   [&editing, h] {
                     TweenSessions& t = editing.tweenSessions();
                     if (!t.pathSession) return;
                     // Counted again at the press, because ready was fixed when the bar was built.
                     if (!pathApplyEnabled(static_cast<int>(t.pathSession->points.size()))) {
                       h.notice("notice.pathNeedPoints");
                       return;
                     }
                     // A placement layer decides the notice before a tween id does. The key is
                     // chosen before the apply, while the session still holds both.
                     const char* key = t.pathSession->placementLayerId ? "notice.placementPathSet"
                                       : t.pathSession->tweenId        ? "notice.pathUpdated"
                                                                       : "notice.pathCreated";
                     if (auto done = applyPathSession(t); !done) {
                       h.opError(done.error());
                     } else {
                       h.notice(key);
                     }
                     h.changed();
                   },
                   ready}});
  bar.show();
}

}  // namespace dad
