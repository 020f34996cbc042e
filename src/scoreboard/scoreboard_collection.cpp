/*
 * Makes scoreboards by kind number and groups them so that one call reaches several. The
 * collection owns its members in the order they were added and passes operations on through two
 * loops, one stopping at the first true answer, the other at the first false one. Hardware kinds
 * are made through registered hooks, which must be set before such a member is added.
 * DeleteInstance is the normal end of a collection and its members.
 */
#include "scoreboard/scoreboard_collection.h"

namespace {
// The hardware scoreboard module's operations: code, not game state, so no load resets them.
hardware_scoreboard_hooks hardware;
}  // namespace

void set_hardware_scoreboard_hooks(const hardware_scoreboard_hooks& hooks) { hardware = hooks; }
const hardware_scoreboard_hooks& get_hardware_scoreboard_hooks() { return hardware; }

IScoreboard* create_scoreboard(Uint32 kind, overlay_surface_fn overlay_callback, bool time_only, Uint8 mode,
                               Uint32 port) {
  IScoreboard* made = nullptr;
  switch (kind) {
    case SCOREBOARD_KIND_IMAGE:
      made = ImgScoreboard::Create(time_only);
      break;
    case SCOREBOARD_KIND_OVERLAY:
      made = OverlayScoreboard::Create(overlay_callback, time_only);
      break;
    case SCOREBOARD_KIND_PARALLEL:
      // A missing hook gives null, which AddScoreboard reports as false without touching the
      // member list.
      made = hardware.create_parallel ? hardware.create_parallel(port) : nullptr;
      break;
    case SCOREBOARD_KIND_USB:
      made = hardware.create_usb ? hardware.create_usb() : nullptr;
      break;
    case SCOREBOARD_KIND_BEZEL:
      made = BezelScoreboard::Create();
      break;
    default:
      made = NullScoreboard::Create();
      break;
  }
  // The mode is set only after creation, so blanking done during creation runs with mode 0.
  if (made) made->SetMode(mode);
  return made;
}

ScoreboardCollection* ScoreboardCollection::Create(overlay_surface_fn overlay_callback, bool time_only, Uint8 mode,
                                                   Uint32 port) {
  return new ScoreboardCollection(overlay_callback, time_only, mode, port);
}

bool ScoreboardCollection::AddScoreboard(Uint32 kind) {
  IScoreboard* made = create_scoreboard(kind, overlay_callback_, time_only_, member_mode_, port_);
  if (!made) return false;
  members_.push_back(made);
  return true;
}

bool ScoreboardCollection::AddType(IScoreboard* scoreboard, Uint32 kind) {
  // dynamic_cast gives null both for a null pointer and for a scoreboard of another class, so
  // either ends in false.
  auto* collection = dynamic_cast<ScoreboardCollection*>(scoreboard);
  return collection && collection->AddScoreboard(kind);
}

template <class Call>
bool ScoreboardCollection::first_true(Call call) {
  bool result = false;
  // With answers false, true, true, the third member is not called. An empty collection gives
  // false.
  for (std::size_t i = 0; i < members_.size() && !result; ++i) result = call(*members_[i]);
  return result;
}

template <class Call>
bool ScoreboardCollection::all_while_true(Call call) {
  // Without this check the loop would report success for an update that reached no scoreboard.
  if (members_.empty()) return false;
  bool result = true;
  for (std::size_t i = 0; i < members_.size() && result; ++i) result = call(*members_[i]);
  return result;
}

void ScoreboardCollection::Invalidate() {
  for (IScoreboard* m : members_) m->Invalidate();
}

bool ScoreboardCollection::Repaint() {
  return first_true([](IScoreboard& m) { return m.Repaint(); });
}

bool ScoreboardCollection::ChangeVisibility(bool visible) {
  return first_true([visible](IScoreboard& m) { return m.ChangeVisibility(visible); });
}

bool ScoreboardCollection::IsRepaintNeeded() {
  return first_true([](IScoreboard& m) { return m.IsRepaintNeeded(); });
}

bool ScoreboardCollection::UpdateDigit(Uint32 value, int position) {
  // A refusal by one member keeps the update from the later ones, while earlier members have
  // already taken it.
  return all_while_true([=](IScoreboard& m) { return m.UpdateDigit(value, position); });
}

bool ScoreboardCollection::GetDigit(Uint32* value, int position) {
  // The members write to the same *value in turn, so on success it holds the last member's code.
  return all_while_true([=](IScoreboard& m) { return m.GetDigit(value, position); });
}

void ScoreboardCollection::DeleteInstance() {
  for (IScoreboard* m : members_) m->ClearAndDelete();
  // The list must be empty before `delete this`, or the destructor would delete the members a
  // second time.
  members_.clear();
  delete this;
}

// A collection deleted without DeleteInstance still takes its members with it.
ScoreboardCollection::~ScoreboardCollection() {
  for (IScoreboard* m : members_) m->DeleteInstance();
}
