/*
 * Gathers the board's bytes into a line and carries it out at the carriage return. Commands
 * starting with F go by the line's length; the others are looked up in a table by first character,
 * and a further character may pick the option, which either runs an action or logs that the
 * command is ignored. Replies go into a queue. A search queues its reply at its start, but
 * result_ready holds the whole queue back until the player has paused or failed, and that same
 * poll starts play where the command asked for it.
 */
#include "players/vp932.h"

#include <cctype>
#include <cstring>
#include <string>

#include "ldp/ldp.h"
#include "players/audio_channels.h"
#include "players/reply_buffers.h"
#include "ground/log.h"

namespace vp932 {
namespace {

constexpr uint8_t carriage_return = 0x0D;
// One less than the array, leaving room for the closing zero that process_command and end_line
// write at line[length].
constexpr int max_line = 31;
// Far more than any board leaves unread; a board that never reads cannot grow it without end.
constexpr size_t reply_capacity = 256;
constexpr int frame_digits = 5;

struct state_t {
  char line[max_line + 1] = {};
  int length = 0;
  // Set by the first byte past max_line; end_line then drops the line instead of carrying out its
  // first 31 characters.
  bool line_too_long = false;
  bool audio_enabled[2] = {true, true};  // the channels the board last asked to be on
  // While this is set result_ready reports nothing to read, even for replies queued before the
  // search.
  bool search_pending = false;
  // Set by a search that ends in N; result_ready uses it when the player has paused.
  bool play_after_search = false;
};
state_t s;
players::reply_queue replies(reply_capacity);

void queue(const uint8_t* bytes, size_t count) {
  if (!replies.push(bytes, count)) LOGW("VP932: reply queue full, reply dropped");
}

// F, five characters of frame text and a carriage return, seven bytes in all; the frame is cut to
// 16 bits first.
void queue_frame() {
  char text[frame_text_size];
  ldp::format_frame(uint16_t(active_player->get_current_frame()), text);
  uint8_t reply[frame_digits + 2] = {'F'};
  std::memcpy(reply + 1, text, frame_digits);
  reply[frame_digits + 1] = carriage_return;
  queue(reply, sizeof reply);
}

void queue_standby_answer() {
  const uint8_t reply[] = {'S', carriage_return};
  queue(reply, sizeof reply);
}

void pause() { active_player->pre_pause(); }
void set_audio(int channel, bool on) {
  players::set_audio_channel(channel, on);
  s.audio_enabled[channel] = on;
}
void audio1_off() { set_audio(0, false); }
void audio1_on() { set_audio(0, true); }
void audio2_off() { set_audio(1, false); }
void audio2_on() { set_audio(1, true); }
void play() {
  // An earlier U command may have left the channels off, so those the board wants go back on
  // before play starts.
  restore_audio();
  active_player->pre_play();
}
// The channels go off without the board's wishes changing.
void play_muted() {
  // Bypasses set_audio, which would record the channels as unwanted and leave restore_audio
  // nothing to switch back on.
  players::set_audio_channel(0, false);
  players::set_audio_channel(1, false);
  active_player->pre_play();
}

// What one key of a command does: an action, or a message logged at debug level when the command
// is accepted and ignored.
struct option {
  // Stays 0 in rows of commands with selector none, where it is not compared.
  char key;
  // Each row has either an action or an ignored text, with the other null; carry_out tests the
  // action first.
  void (*action)();
  const char* ignored;
};

// The character a command is chosen by: none (every line with its first character), the second
// character or the last one.
enum class selector { none, second, last };

struct command {
  char first;
  selector by;
  const option* options;
  size_t option_count;
  const char* error;  // logged at error level, with the line, when no option matches
};

template <size_t N>
constexpr command make(char first, selector by, const option (&options)[N], const char* error) {
  // N comes from the array itself, so the count follows when a row is added to a table.
  return {first, by, options, N, error};
}
// For a command that is known but has no options: carry_out finds nothing to match and logs the
// error text.
constexpr command make(char first, selector by, const char* error) { return {first, by, nullptr, 0, error}; }

constexpr option dollar[] = {{'0', nullptr, "Replay switch disable (ignored)"}, {'1', nullptr, "Replay switch enable (ignored)"}};
constexpr option eject[] = {{0, nullptr, "Eject (ignored)"}};
constexpr option cx[] = {{'0', nullptr, "CX off (ignored)"}, {'1', nullptr, "CX on (ignored)"}, {'X', nullptr, "CX normal (ignored)"}};
constexpr option delay[] = {{'0', nullptr, "Transmittion Delay off (ignored)"}, {'1', nullptr, "Transmittion Delay on (ignored)"}};
constexpr option pause_now[] = {{0, pause, nullptr}};
constexpr option standby[] = {{'0', nullptr, "Standby (unload) (ignored)"}, {'1', queue_standby_answer, nullptr}};
constexpr option defaults[] = {{0, nullptr, "Reset to default values (ignored)"}};
constexpr option request[] = {{'F', queue_frame, nullptr},
                              {'=', nullptr, "Revision level request (ignored)"},
                              {'C', nullptr, "Chapter Number Request (ignored)"},
                              {'D', nullptr, "Disc program status request (ignored)"},
                              {'E', nullptr, "Disc lead-out start request (ignored)"},
                              {'I', nullptr, "Disc I.D. request (ignored)"},
                              {'N', nullptr, "Track Number Information Request (ignored)"},
                              {'P', nullptr, "Drive status request (ignored)"},
                              {'S', nullptr, "Track Start Time Request (ignored)"},
                              {'T', nullptr, "Time Code Request (ignored)"},
                              {'U', nullptr, "User code request (ignored)"}};
constexpr option audio1[] = {{'0', audio1_off, nullptr}, {'1', audio1_on, nullptr}};
constexpr option audio2[] = {{'0', audio2_off, nullptr}, {'1', audio2_on, nullptr}};
constexpr option chapter[] = {{'0', nullptr, "Chapter number display off (ignored)"}, {'1', nullptr, "Chapter number display on (ignored)"}};
constexpr option picture_number[] = {{'0', nullptr, "Picture Number/time code display off (ignored)"},
                                     {'1', nullptr, "Picture Number/time code display on (ignored)"},
                                     {'/', nullptr, "Text on screen (ignored)"}};
constexpr option video[] = {{'0', nullptr, "Video Off (ignored)"},
                            {'1', nullptr, "Video On (ignored)"},
                            {'M', nullptr, "Video multistandard (ignored)"},
                            {'N', nullptr, "Video transcoded NTSC (ignored)"},
                            {'P', nullptr, "Video transcoded PAL (ignored)"}};
constexpr option remote_routing[] = {{'0', nullptr, "Remote control not routed to computer (ignored)"},
                                     {'1', nullptr, "Remote control routed to computer (ignored)"}};
constexpr option front_panel[] = {{'0', nullptr, "Local front-panel buttons disabled (ignored)"},
                                  {'1', nullptr, "Local front-panel buttons enabled (ignored)"}};
constexpr option remote_drive[] = {{'0', nullptr, "Remote control disabled for drive control (ignored)"},
                                   {'1', nullptr, "Remote control enabled for drive control (ignored)"}};
constexpr option still_forward[] = {{0, nullptr, "Still forward (ignored)"}};
constexpr option still_reverse[] = {{0, nullptr, "Still reverse (ignored)"}};
constexpr option play_now[] = {{0, play, nullptr}};
constexpr option play_reverse[] = {{0, nullptr, "Normal play reverse (ignored)"}};
constexpr option sequence[] = {{'A', nullptr, "Play chapter/track (sequence) then repeat until cleared (ignored)"},
                               {'N', nullptr, "Goto chapter number and play (ignored)"},
                               {'P', nullptr, "Goto track number and pause (ignored)"},
                               {'R', nullptr, "Goto chapter number and halt (ignored)"},
                               {'S', nullptr, "Play chapter/track (sequence) and halt (ignored)"}};
constexpr option speed[] = {{'2', pause, nullptr},
                            {'A', nullptr, "Sound forced analog (4 channel NTSC disc) (ignored)"},
                            {'F', nullptr, "Set fast speed value 3, 4, or 8 (ignored)"},
                            {'N', nullptr, "Sound normal (digital sound if available) (ignored)"},
                            {'S', nullptr, "Set slow speed value 1/2, 1/4, 1/8, 1/16, 1 step/sec, 1 step/3 sec (ignored)"}};
constexpr option muted_play[] = {{0, play_muted, nullptr}};
constexpr option slow_reverse[] = {{0, nullptr, "Slow motion reverse (ignored)"}};
constexpr option fast_forward[] = {{0, nullptr, "Fast forward (ignored)"}};
constexpr option clear[] = {{0, nullptr, "Clear (ignored)"}};
constexpr option fast_reverse[] = {{0, nullptr, "Fast reverse (ignored)"}};

// Every command but F, which goes by the line's length.
constexpr command commands[] = {
    make('$', selector::second, dollar, "Error in '$' command %s"),
    make('\'', selector::none, eject, nullptr),
    make('(', selector::second, cx, "Error in '(' command %s"),
    make(')', selector::second, delay, "VP932: Error in ')' command %s"),
    make('*', selector::none, pause_now, nullptr),
    make(',', selector::second, standby, "Error in ',' command %s"),
    make('/', selector::none, pause_now, nullptr),
    make(':', selector::none, defaults, nullptr),
    make('?', selector::second, request, "Error in '?' command %s"),
    make('A', selector::second, audio1, "Error in 'A' command %s"),
    make('B', selector::second, audio2, "Error in 'B' command %s"),
    make('C', selector::second, chapter, "Error in 'C' command %s"),
    make('D', selector::second, picture_number, "Error in 'D' command %s"),
    make('E', selector::second, video, "Error in 'E' command %s"),
    make('H', selector::second, remote_routing, "Error in 'H' command %s"),
    make('I', selector::second, front_panel, "Error in 'I' command"),
    make('J', selector::second, remote_drive, "Error in 'J' command %s"),
    make('L', selector::none, still_forward, nullptr),
    make('M', selector::none, still_reverse, nullptr),
    make('N', selector::none, play_now, nullptr),
    make('O', selector::none, play_reverse, nullptr),
    make('Q', selector::last, sequence, "Error in 'Q' command %s"),
    make('S', selector::last, speed, "Error in 'S' command %s"),
    make('T', selector::none, "Error in 'T' command %s"),
    make('U', selector::none, muted_play, nullptr),
    make('V', selector::none, slow_reverse, nullptr),
    make('W', selector::none, fast_forward, nullptr),
    make('X', selector::none, clear, nullptr),
    make('Z', selector::none, fast_reverse, nullptr),
};

// Logs a command's error text with the line in place of its %s.
void log_error(const char* text) {
  // The text is edited here and printed through a fixed format, so a percent sign sent by the
  // board is printed as it is. A text without %s, as for I, is logged unchanged.
  std::string message(text);
  const size_t at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, s.line);
  LOGE("%s", message.c_str());
}

void carry_out(const command& c) {
  char key = 0;
  // A line of one character has the closing zero here; no table chosen by the second character has
  // key 0, so such a line ends in the error text.
  if (c.by == selector::second) key = s.line[1];
  else if (c.by == selector::last) key = s.line[s.length - 1];
  for (size_t i = 0; i < c.option_count; ++i) {
    const option& o = c.options[i];
    // With selector none the first option is taken whatever the rest of the line holds, so N and
    // N5 both play.
    if (c.by != selector::none && o.key != key) continue;
    if (o.action) o.action();
    else LOGD("%s", o.ignored);
    return;
  }
  // The error text is null only for commands with selector none and one option; those return from
  // the loop, so null never gets here.
  log_error(c.error);
}

bool all_digits(const char* text, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// F, five digits, R (search and halt) or N (search and play). The reply is queued whatever comes
// of the search: a board waits for it, so a search that cannot start (a frame that is no number,
// or one the player refuses) answers at once instead of leaving the board waiting for ever.
void search(bool then_play) {
  char frame[frame_digits + 1] = {};
  // frame_command calls this for lines of seven characters, so the five copied are all present;
  // the array's last zero ends the text.
  std::memcpy(frame, s.line + 1, frame_digits);
  // F12345R is answered A0 and F12345N is answered A1, each with a carriage return.
  const uint8_t reply[] = {'A', uint8_t(then_play ? '1' : '0'), carriage_return};
  queue(reply, sizeof reply);
  if (!all_digits(frame, frame_digits)) {
    LOGE("Error in 'FxxxxxX' command %s", s.line);
    return;
  }
  if (!active_player->pre_search(ldp::frame_of_text(frame), false)) {
    LOGW("VP932: search to %s refused by the player; its reply is ready at once", frame);
    return;
  }
  s.search_pending = true;
  if (then_play) s.play_after_search = true;
}

void frame_command() {
  // Seven is F, five digits and a letter; thirteen is F, five digits, N, five digits and a letter.
  // Here only the length and the last letter are looked at.
  if (s.length == 7) {
    switch (s.line[6]) {
      case 'R': search(false); break;
      case 'N': search(true); break;
      case 'A': LOGD("Load picture number autostop register (ignored)"); break;
      case 'I': LOGD("Load picture number information register (ignored)"); break;
      case 'P': LOGD("Goto picture number then still mode (ignored)"); break;
      case 'Q': LOGD("Goto picture number and continue previous play mode (ignored)"); break;
      case 'S': LOGD("Load picture number stop register (ignored)"); break;
      default: LOGE("Error in 'FxxxxxX' command %s", s.line); break;
    }
  } else if (s.length == 13) {
    switch (s.line[12]) {
      case 'S': LOGD("Goto picture number xxxxx and play until yyyyy then halt (ignored)"); break;
      case 'A': LOGD("Goto picture number xxxxx and play until yyyyy then repeat until cleared (ignored)"); break;
      default: LOGE("Error in 'FxxxxxNyyyyyX' command %s", s.line); break;
    }
  } else {
    LOGE("Error in 'F' command");
  }
}

void process_command() {
  // The array keeps the bytes of earlier lines, so without this zero a short command after a long
  // one would be read with the old tail. It also makes line[1] 0 for a one-character line.
  s.line[s.length] = 0;
  LOGD("VP932: Got command %s", s.line);
  if (s.line[0] == 'F') {
    frame_command();
    return;
  }
  for (const command& c : commands) {
    if (c.first == s.line[0]) {
      carry_out(c);
      return;
    }
  }
  // An empty line has 0 as its first character, matches no entry and ends here too.
  LOGE("Error in command %s", s.line);
}

void end_line() {
  if (s.line_too_long) {
    s.line[s.length] = 0;
    LOGW("VP932: command line longer than %d characters dropped: %s...", max_line, s.line);
  } else {
    process_command();
  }
  // Only now, because carry_out and frame_command still read the length while the command runs.
  s.length = 0;
  s.line_too_long = false;
}

}  // namespace

void write(uint8_t byte) {
  if (byte == carriage_return) {
    end_line();
    return;
  }
  // A command line never begins with a digit.
  if (s.length == 0 && byte >= '0' && byte <= '9') return;
  // The carriage return is tested before this, so a line that is too long still ends and the next
  // one starts fresh.
  if (s.length == max_line) {
    s.line_too_long = true;
    return;
  }
  s.line[s.length++] = char(byte);
}

uint8_t read() {
  uint8_t byte = 0;
  // Takes the byte without looking at search_pending; a search's reply is held back only for
  // callers that ask result_ready first.
  if (!replies.pop(byte)) LOGE("Error, status read when empty!");
  return byte;
}

bool result_ready() {
  // This poll is what moves a search on: apart from module_reset, nothing else clears
  // search_pending.
  if (s.search_pending) {
    switch (active_player->get_status()) {
      case LDP_PAUSED:
        s.search_pending = false;
        if (s.play_after_search) {
          // This also brings back the channels the board wants, so a muted play before the search
          // does not carry over.
          play();
          s.play_after_search = false;
        }
        break;
      case LDP_ERROR:
        // The board waits for the search's reply; held for good it would wait for ever.
        LOGW("VP932: search failed; its reply is released");
        s.search_pending = false;
        s.play_after_search = false;
        break;
      default: break;
    }
  }
  return !s.search_pending && !replies.empty();
}

void restore_audio() {
  // Switches on only; a channel the board has turned off is left as it is.
  for (int channel = 0; channel < 2; ++channel)
    if (s.audio_enabled[channel]) players::set_audio_channel(channel, true);
}

void module_reset() {
  s = state_t{};
  replies.clear();
}

}  // namespace vp932
