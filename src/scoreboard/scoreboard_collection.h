// The scoreboard factory and the collection through which drivers and the script game talk to all
// their scoreboards at once. A driver makes one collection, adds members by kind and keeps only the
// collection:
//
//   IScoreboard* board = ScoreboardCollection::Create(overlay_fn, false, mode, get_scoreboard_port());
//   ScoreboardCollection::AddType(board, SCOREBOARD_KIND_OVERLAY);
//   if (get_scoreboard_type() & SCOREBOARD_PARALLEL) ScoreboardCollection::AddType(board, SCOREBOARD_KIND_PARALLEL);
//   ...
//   board->ClearAndDelete();  // at shut-down
#pragma once
#include <vector>

#include "scoreboard/drawn_scoreboards.h"
#include "scoreboard/scoreboard.h"

// Kind numbers of the factory; any other number makes a NullScoreboard.
enum scoreboard_kind : Uint32 {
  SCOREBOARD_KIND_IMAGE = 1,     // ImgScoreboard
  SCOREBOARD_KIND_OVERLAY = 2,   // OverlayScoreboard
  SCOREBOARD_KIND_PARALLEL = 3,  // HwScoreboard
  SCOREBOARD_KIND_USB = 4,       // USBScoreboard
  SCOREBOARD_KIND_BEZEL = 5,     // BezelScoreboard
  SCOREBOARD_KIND_NULL = 6,
};

// The hardware scoreboards (parallel port and USB serial) live in their own module
// (hw_scoreboards.h, usb_link.h), which the engine registers here when it starts
// (hardware_scoreboard_operations); the factory reaches their creation operations only through
// these hooks. Each answers null when its output cannot be opened; a missing hook makes nothing, as
// a missing port does. The same module carries the game lamps' USB messages. Tests hand in their
// own.
struct hardware_scoreboard_hooks {
  IScoreboard* (*create_parallel)(Uint32 port) = nullptr;  // HwScoreboard::Create
  IScoreboard* (*create_usb)() = nullptr;                  // USBScoreboard::Create
  bool (*usb_connected)() = nullptr;                       // usb_scoreboard_connected
  int (*usb_write3)(const Uint8* message) = nullptr;       // usb_scoreboard_write3: 1 written, -1 failed
};
void set_hardware_scoreboard_hooks(const hardware_scoreboard_hooks& hooks);
const hardware_scoreboard_hooks& get_hardware_scoreboard_hooks();

// A ready scoreboard of that kind with `mode` set after its Init, or null when it could not be made.
IScoreboard* create_scoreboard(Uint32 kind, overlay_surface_fn overlay_callback, bool time_only, Uint8 mode,
                               Uint32 port);

class ScoreboardCollection : public IScoreboard {
 public:
  static ScoreboardCollection* Create(overlay_surface_fn overlay_callback, bool time_only, Uint8 mode, Uint32 port);
  // Appends a new member of that kind; false (nothing added) when it could not be made.
  bool AddScoreboard(Uint32 kind);
  // AddScoreboard on a collection; false for null and for any other scoreboard.
  static bool AddType(IScoreboard* scoreboard, Uint32 kind);

  // Every member.
  void Invalidate() override;
  // The members in order until one answers true.
  bool Repaint() override;
  bool ChangeVisibility(bool visible) override;
  bool IsRepaintNeeded() override;
  // The members in order while they answer true; false for an empty collection.
  bool UpdateDigit(Uint32 value, int position) override;
  bool GetDigit(Uint32* value, int position) override;
  // Blanks and deletes every member, then the collection.
  void DeleteInstance() override;
  ~ScoreboardCollection() override;

  std::size_t size() const { return members_.size(); }
  IScoreboard* member(std::size_t i) const { return members_.at(i); }

 protected:
  bool DoUpdateDigit(Uint32, int) override { return false; }
  bool DoGetDigit(Uint32*, int) override { return false; }

 private:
  ScoreboardCollection(overlay_surface_fn overlay_callback, bool time_only, Uint8 mode, Uint32 port)
      : overlay_callback_(overlay_callback), time_only_(time_only), member_mode_(mode), port_(port) {}
  template <class Call>
  bool first_true(Call call);
  template <class Call>
  bool all_while_true(Call call);

  std::vector<IScoreboard*> members_;  // owned; deleted through DeleteInstance
  overlay_surface_fn overlay_callback_;
  bool time_only_;
  // What every member is made with.
  Uint8 member_mode_;
  Uint32 port_;
};
