/*
 * Fills the transform bar for a running warp session. showWarpSession gathers what the bar
 * displays from the session, the jitter settings, the cel range and WarpBarState, joins it into a
 * signature, and builds new content only when the bar does not already show it. The groups are
 * builders run with their parent widget; their callbacks edit the session, the settings or the
 * state and then call h.changed(). editing, memory and state are captured by reference and must
 * outlive the bar's content, while the hooks are copied.
 */
#include "editor/ui/warp_bar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <nlohmann/json.hpp>

#include "editor/state/warp/deformer_library.h"
#include "editor/state/window/window_tools.h"
#include "editor/state/selection/transform_bar_rules.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/warp_edits.h"
#include "editor/state/warp/warp_session.h"

namespace dad {
namespace {

using Group = std::function<QWidget*(QWidget*)>;

// The jitter settings as the bar shows them. These defaults stand in for a setting that is absent
// or of the wrong type.
struct JitterValues {
  bool on = false;
  int strength = 100;
  std::string target = "noOutline";
  int grain = 2;
};

JitterValues jitterValues(const SessionBarHooks& h) {
  JitterValues v;
  const Json on = h.setting("warp.jitter");
  v.on = on.is_boolean() && on.get<bool>();
  const Json strength = h.setting("warp.jitterStrength");
  // A number with a fraction is cut to a whole one: 62.5 becomes 62.
  if (strength.is_number()) v.strength = strength.get<int>();
  const Json target = h.setting("warp.jitterTarget");
  if (target.is_string()) v.target = target.get<std::string>();
  const Json grain = h.setting("warp.jitterGrain");
  if (grain.is_number()) v.grain = grain.get<int>();
  return v;
}

// A Bezier mesh keeps its column and row counts in its own mesh; other kinds, and a Bezier mesh
// without one, use the counts in the parameters.
std::pair<int, int> meshSize(const DeformerParams& p) {
  if (p.kind == "bezierMesh" && p.mesh) return {p.mesh->cols, p.mesh->rows};
  return {p.cols, p.rows};
}

// Empty when no scale and angle can be had from the parameters, and the caller then adds no
// read-out. A width of 150 reads 150%, and an angle of 12.34 reads 12.3° with its one decimal.
Readout freeReadout(const DeformerParams& params) {
  const auto r = transformScaleAngle(params);
  if (!r) return {};
  return {{"W", std::to_string(r->widthPercent) + "%"},
          {"H", std::to_string(r->heightPercent) + "%"},
          {"∠", QString::number(r->degrees, 'f', 1).toStdString() + "°"}};
}

// The cel range a keyframe span can be made from, or nothing when the hook is unset, there is no
// range, or keyframeEnabled refuses its layer and frame counts. The button's state, the signature
// and the press all ask here, so they follow the same rule.
std::optional<CelRange> oneLayerRange(const SessionBarHooks& h) {
  std::optional<CelRange> range = h.celRange ? h.celRange() : std::nullopt;
  if (!range) return std::nullopt;
  if (!keyframeEnabled(static_cast<int>(range->layerIds.size()), static_cast<int>(range->frameIds.size())))
    return std::nullopt;
  return range;
}

// The kind and size are copied out of params at once, because params refers into the session and
// the builder and its callbacks may run after it has changed.
Group meshGroup(const WarpStateView& editing, const SessionBarHooks& h, const DeformerParams& params) {
  return [&editing, h, bezier = params.kind == "bezierMesh", size = meshSize(params)](QWidget* parent) {
    WarpActions& warp = editing.warpActions();
    QWidget* handles = barButton(parent, {h.text("warp.handles"), "toggle",
                                          [&warp, bezier, h] {
                                            setMeshHandles(warp, !bezier);
                                            h.changed();
                                          },
                                          true, bezier,
                                          h.text(bezier ? "warp.handlesHideHint" : "warp.handlesShowHint")});
    // The divisions are set as a pair, so each stepper passes the other's count as it was built.
    // On a mesh of 4 by 3, raising the columns calls divide(5, 3). The new size changes the
    // signature, and the rebuilt steppers hold the new pair.
    auto divide = [&warp, h](int cols, int rows) {
      setMeshDivisions(warp, cols, rows);
      h.changed();
    };
    const int cols = size.first;
    const int rows = size.second;
    QWidget* colStep = barStepper(parent, h.text("warp.cols"), cols, kMeshDivisions,
                                  [divide, rows](int c) { divide(c, rows); });
    QWidget* rowStep = barStepper(parent, h.text("warp.rows"), rows, kMeshDivisions,
                                  [divide, cols](int r) { divide(cols, r); });
    QWidget* group = barGroup(parent, "", {handles, barGroup(parent, h.text("warp.cols"), {colStep}),
                                           barGroup(parent, h.text("warp.rows"), {rowStep})});
    group->setToolTip(QString::fromStdString(h.text("warp.meshDivHint")));
    return group;
  };
}

// The values shown are copies from the settings, and each control writes its own setting back.
// state is needed only for its random engine, which the reseed button advances.
Group jitterGroup(const SessionBarHooks& h, const JitterValues& v, WarpBarState& state) {
  return [h, v, &state](QWidget* parent) {
    auto set = [h](const char* key, Json value) {
      h.setSetting(key, value);
      h.changed();
    };
    QWidget* toggle = barButton(parent, {h.text("warp.jitter"), "toggle", [set, on = v.on] { set("warp.jitter", !on); },
                                         true, v.on, h.text("warp.jitterHint")});
    QWidget* strength = barGroup(
        parent, h.text("warp.jitterStrength"),
        {barField(parent, h.text("warp.jitterStrength"), v.strength, kJitterStrength,
                  [set](int value) { set("warp.jitterStrength", value); }, 10)});
    strength->setToolTip(QString::fromStdString(h.text("warp.jitterStrengthHint")));
    QWidget* area = barGroup(
        parent, h.text("warp.jitterTarget"),
        {barSegments(parent, h.text("warp.jitterTarget"),
                     {{"all", h.text("warp.jitterTargetAll"), h.text("warp.jitterTargetAllHint")},
                      {"noOutline", h.text("warp.jitterTargetNoOutline"), h.text("warp.jitterTargetNoOutlineHint")},
                      {"texture", h.text("warp.jitterTargetTexture"), h.text("warp.jitterTargetTextureHint")}},
                     v.target, [set](const std::string& id) { set("warp.jitterTarget", id); })});
    const std::string px = h.text("warp.jitterGrainShort");
    // Segments are known by text ids, so the grain goes through to_string to pick one and through
    // stoi on the way back. It must be stored as a number, since jitterValues ignores a string
    // here. A stored grain of 3 matches none of the three ids.
    QWidget* grain = barGroup(
        parent, h.text("warp.jitterGrain"),
        {barSegments(parent, h.text("warp.jitterGrain"),
                     {{"1", "1" + px, h.text("warp.jitterGrainHint")},
                      {"2", "2" + px, h.text("warp.jitterGrainHint")},
                      {"4", "4" + px, h.text("warp.jitterGrainHint")}},
                     std::to_string(v.grain), [set](const std::string& id) { set("warp.jitterGrain", std::stoi(id)); })});
    // The seed is not among the values jitterValues reads, so a new one leaves the signature as it
    // was and the bar is not rebuilt for it.
    QWidget* reroll = barButton(parent, {h.text("warp.jitterReseed"), "ghost",
                                         [set, &state] { set("warp.jitterSeed", rerollJitterSeed(state.random)); },
                                         true, false, h.text("warp.jitterReseedHint")});
    // With jitter off, the strength, area and grain are dimmed; the toggle and the reseed button
    // stay outside that.
    return barGroup(parent, "", {toggle, barDim(parent, !v.on, {strength, area, grain}), reroll});
  };
}

Group tweenGroup(const WarpStateView& editing, ToolMemory& memory, WarpBarState& state, const SessionBarHooks& h) {
  return [&editing, &memory, &state, h](QWidget* parent) {
    // The count lives in state and not in the session, so it is still there for the next one.
    QWidget* count = barField(parent, h.text("warp.inbetweenCountHint"), state.inbetweens, kInbetweenCount,
                              [&state, h](int value) {
                                state.inbetweens = value;
                                h.changed();
                              });
    count->setToolTip(QString::fromStdString(h.text("warp.inbetweenCountHint")));
    // The count is read from state at the press, not copied when the button is built. After a
    // failure the error is reported, and the cancel and the change signal still follow.
    QWidget* generate = barButton(parent, {h.text("warp.inbetween"), "secondary", [&editing, &state, h] {
                                             if (auto done = generateInbetweens(editing.warpActions(), state.inbetweens);
                                                 !done) {
                                               h.opError(done.error());
                                             }
                                             // The session has ended: back to the tool it came from.
                                             h.cancelTransform();
                                             h.changed();
                                           }});
    // Decides whether the button is enabled and which hint it has, as of the time the bar is
    // built.
    const std::optional<CelRange> range = oneLayerRange(h);
    QWidget* keyframe = barButton(
        parent, {h.text("warp.keyframe"), "secondary",
                 [&editing, &memory, h] {
                   // Asked again, because the range may have changed since the button was built.
                   // front and back below need lists that are not empty, so oneLayerRange must
                   // keep empty ones out.
                   const std::optional<CelRange> r = oneLayerRange(h);
                   if (!r) return;
                   if (auto done = createTweenSpan(editing.tweenSessions(), r->layerIds.front(),
                                                   r->frameIds.front(), r->frameIds.back());
                       !done) {
                     h.opError(done.error());
                   } else {
                     // Both the remembered tool and the current one become the pen, but only once
                     // the span exists; after an error they stay as they were.
                     memory.returnTool = ToolId::Pen;
                     editing.setCurrentTool(ToolId::Pen);
                     h.notice("notice.tweenCreated");
                   }
                   h.changed();
                 },
                 range.has_value(), false, h.text(range ? "warp.keyframeHintReady" : "warp.keyframeHintNeedRange")});
    return barGroup(parent, h.text("warp.tweenGroup"), {count, generate, keyframe});
  };
}

}  // namespace

// Shows the bar for the running transform, whatever its kind: the jitter group is always there,
// while the read-out, mesh and tween groups join when they apply.
void showWarpSession(TransformBar& bar, const WarpStateView& editing, ToolMemory& memory, WarpBarState& state,
                     const SessionBarHooks& h) {
  const std::optional<WarpSession>& session = editing.transform();
  if (!session) {
    bar.dismiss();
    return;
  }
  const DeformerParams& params = session->params;
  const bool mesh = params.kind == "mesh" || params.kind == "bezierMesh";
  const JitterValues jitter = jitterValues(h);
  const bool tween = tweenGroupShown(session->tweenRange || session->tweenId, static_cast<int>(session->targets.size()));
  // Used only for the signature, so that a new cel selection rebuilds the keyframe button with the
  // right state and hint.
  const bool keyframe = oneLayerRange(h).has_value();
  const Readout readout = params.kind == "freeTransform" ? freeReadout(params) : Readout{};
  // A 4 by 3 mesh with jitter off, default settings, no tween group, no usable range and 4
  // inbetweens gives mesh|4x3|0100noOutline2|004. A free transform also adds its read-out, so the
  // bar follows each visible change in size or angle.
  std::string signature = params.kind;
  for (const auto& [label, value] : readout) signature += "|" + label + value;
  const auto [cols, rows] = meshSize(params);
  signature += "|" + std::to_string(cols) + "x" + std::to_string(rows);
  signature += "|" + std::to_string(jitter.on) + std::to_string(jitter.strength) + jitter.target +
               std::to_string(jitter.grain);
  signature += "|" + std::to_string(tween) + std::to_string(keyframe) + std::to_string(state.inbetweens);
  if (bar.shows(signature)) return;

  std::vector<Group> groups;
  if (!readout.empty()) groups.push_back([readout](QWidget* parent) { return barReadout(parent, readout); });
  if (mesh) groups.push_back(meshGroup(editing, h, params));
  groups.push_back(jitterGroup(h, jitter, state));
  if (tween) groups.push_back(tweenGroup(editing, memory, state, h));
  bar.setContent(
      h.text(transformModeKey(params.kind)), groups,
      {{h.text("menu.file.save"), "ghost",
        [&editing, h] {
          // Only a failed save is reported; after a successful one the bar gives no notice.
          if (auto done = saveCurrentDeformer(editing.tweenSessions()); !done) h.opError(done.error());
          h.changed();
        }},
       {h.text("dialog.common.cancel"), "secondary",
        [h] {
          h.cancelTransform();
          h.changed();
        }},
       {h.text("dialog.common.apply"), "primary", [h] {
          // An empty result says nothing. Otherwise a text in error is shown as the failure, and
          // only with error empty is the key used for the notice.
          if (auto notice = h.applyTransform()) {
            if (!notice->error.empty()) {
              h.opError(notice->error);
            } else {
              h.notice(notice->key);
            }
          }
          h.changed();
        }}});
  bar.show();
}

}  // namespace dad
