// The scoreboards drawn on screen surfaces, and the one that draws nothing:
// - ImgScoreboard: label and LED digit pictures on the 340 x 480 scoreboard panel;
// - BezelScoreboard: LED digit pictures on the same panel, another arrangement, no labels;
// - OverlayScoreboard: text labels and small LED cells straight on the overlay, the only one whose
//   drawing reaches the output picture;
// - NullScoreboard: keeps the digits and draws nothing.
// Each is made by its Create (null when it cannot be made ready) and destroyed by DeleteInstance.
#pragma once
#include "scoreboard/scoreboard.h"

// What a drawn scoreboard is handed to reach the game's active overlay surface.
using overlay_surface_fn = SDL_Surface* (*)();

// What the three drawn scoreboards share: a repaint is due after a change or Invalidate.
class DrawnScoreboard : public IScoreboard {
 public:
  void Invalidate() override { needs_repaint = true; }
  bool ChangeVisibility(bool) override { return false; }
  bool IsRepaintNeeded() override { return needs_repaint; }
  void DeleteInstance() override { delete this; }
};

class ImgScoreboard : public DrawnScoreboard {
 public:
  static ImgScoreboard* Create(bool time_only);
  bool Repaint() override;

 protected:
  bool DoUpdateDigit(Uint32 value, int position) override { return StoreDigit(value, position); }

 private:
  explicit ImgScoreboard(bool time_only) : time_only_(time_only) {}
  bool time_only_;
};

class BezelScoreboard : public DrawnScoreboard {
 public:
  static BezelScoreboard* Create();
  bool Repaint() override;

 protected:
  // The bezel shows 11 and 13 with the pictures 17 and 16.
  bool DoUpdateDigit(Uint32 value, int position) override;

 private:
  BezelScoreboard() = default;
};

class OverlayScoreboard : public DrawnScoreboard {
 public:
  static OverlayScoreboard* Create(overlay_surface_fn overlay_callback, bool time_only);
  // Hidden for good once a hardware scoreboard is selected: the overlay is then cleared.
  bool Repaint() override;
  bool ChangeVisibility(bool visible) override;

 protected:
  bool DoUpdateDigit(Uint32 value, int position) override { return StoreDigit(value, position); }

 private:
  OverlayScoreboard(overlay_surface_fn overlay_callback, bool time_only)
      : overlay_callback_(overlay_callback), time_only_(time_only) {}
  void draw_full(SDL_Surface* overlay);
  void draw_time(SDL_Surface* overlay);
  // Kept for the driver's sake; the drawing goes to the display overlay itself.
  [[maybe_unused]] overlay_surface_fn overlay_callback_;
  bool time_only_;
  bool visible_ = true;
};

class NullScoreboard : public IScoreboard {
 public:
  static NullScoreboard* Create();
  void Invalidate() override {}
  bool Repaint() override { return false; }
  bool ChangeVisibility(bool) override { return false; }
  // True for the first nine calls of a run, whichever null scoreboard answers them.
  bool IsRepaintNeeded() override;
  void DeleteInstance() override { delete this; }

 protected:
  bool DoUpdateDigit(Uint32 value, int position) override;

 private:
  NullScoreboard() = default;
};

// Back to load-time values: the null scoreboards' shared countdown starts again.
void drawn_scoreboards_reset();
