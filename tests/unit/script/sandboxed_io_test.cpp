// The changed io and os functions: scripts write only inside the RAM folder, by any path form, and
// read from anywhere, RAM copies first.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sandbox_fixture.h"
#include "support/special_files.h"

namespace {

using SandboxedIo = script_test::sandbox_fixture;

// These steps share one script state and one RAM folder, so their order matters: the last one
// appends to the file the first one wrote. Contents are read back with plain C++ streams, which
// shows where each file really landed.
TEST_F(SandboxedIo, WritesLandInTheRamFolderWithTheFoldersTheyNeed) {
  EXPECT_EQ(results("local f = io.open('save.dat', 'w') f:write('one') f:close() return true"), "true");
  EXPECT_EQ(read(ram + "/save.dat"), "one");
  // Neither sub nor sub/dir exists before this call; opening for writing makes both.
  EXPECT_EQ(results("local f = io.open('sub/dir/save.dat', 'w') f:write('two') f:close() return true"), "true");
  EXPECT_EQ(read(ram + "/sub/dir/save.dat"), "two");
  // C++ and then Lua each halve the backslashes, so the script passes sub\back.dat with a single
  // one, which counts as a folder separator.
  EXPECT_EQ(results("local f = io.open('sub\\\\back.dat', 'wb') f:write('3') f:close() return true"), "true");
  EXPECT_EQ(read(ram + "/sub/back.dat"), "3");
  // The append turns "one" into "one+". The second open gives no mode, so it reads, and finds the
  // RAM file though the working folder has none.
  EXPECT_EQ(results("local f = io.open('save.dat', 'a') f:write('+') f:close() return io.open('save.dat'):read('*a')"),
            "one+");
  EXPECT_FALSE(exists(outside + "/save.dat"));
}

TEST_F(SandboxedIo, PathsThatWouldLeaveTheRamFolderAreRefused) {
  // The fixture joins nil, message and errno with "|", and 13 is EACCES. The message carries the
  // name as the script gave it, not a path in the RAM folder.
  const std::string denied = std::string(": ") + std::strerror(EACCES) + "|13";
  // a/../b would end up inside the RAM folder and is refused all the same, so a ".." part is
  // enough wherever the path leads. The other forms start at a root or a drive, with either kind
  // of slash.
  for (const std::string name : {"../x", "a/../b", "..\\x", "/tmp/lorvek-x", "\\x", "c:x", "c:\\x"}) {
    // Long brackets take backslashes literally, so ..\x reaches the function unchanged; in quotes
    // Lua would read the backslash as an escape.
    const std::string quoted = "[[" + name + "]]";
    EXPECT_EQ(results("return io.open(" + quoted + ", 'w')"), "nil|" + name + denied) << name;
    EXPECT_EQ(results("return io.open(" + quoted + ", 'r+')"), "nil|" + name + denied) << name;
    EXPECT_EQ(results("return os.remove(" + quoted + ")"), "nil|" + name + denied) << name;
    // Rename names its first argument in the error even when the second is the refused one.
    EXPECT_EQ(results("return os.rename('a', " + quoted + ")"), "nil|a" + denied) << name;
    EXPECT_EQ(results("return os.rename(" + quoted + ", 'a')"), "nil|" + name + denied) << name;
  }
  // The RAM folder and the working folder are both direct children of root, so ../x taken from
  // either would land here.
  EXPECT_FALSE(exists(root + "/x"));
  EXPECT_FALSE(exists("/tmp/lorvek-x"));
  EXPECT_FALSE(exists(root + "/b"));
}

TEST_F(SandboxedIo, ReadingIsNotConfined) {
  write(elsewhere + "/data.txt", "far away");
  EXPECT_EQ(results("return io.open('" + elsewhere + "/data.txt'):read('*a')"), "far away");
  // The path starts in the working folder, and a ".." that is refused for writing is followed for
  // reading.
  EXPECT_EQ(results("return io.open('../elsewhere/data.txt', 'rb'):read('*a')"), "far away");
}

TEST_F(SandboxedIo, AnUpdateModeCopiesTheFileInFirstAndTheCopyShadowsIt) {
  write(outside + "/data.txt", "original");
  // The seek returns to the start and is also what C asks for between a read and a write on one
  // stream. "original" and "REPLACED" both have eight characters, so no tail of the old text
  // remains.
  EXPECT_EQ(results("local f = io.open('data.txt', 'r+') local text = f:read('*a') f:seek('set') f:write('REPLACED') "
                    "f:close() return text"),
            "original");
  EXPECT_EQ(read(ram + "/data.txt"), "REPLACED");
  EXPECT_EQ(read(outside + "/data.txt"), "original");
  // Both folders now hold this name; io.open and io.lines each find the RAM copy first, so the
  // script sees its own change.
  EXPECT_EQ(results("return io.open('data.txt', 'r'):read('*a')"), "REPLACED");
  EXPECT_EQ(results("local t = {} for line in io.lines('data.txt') do t[#t + 1] = line end return t[1]"), "REPLACED");
}

TEST_F(SandboxedIo, WriteAndAppendModesNeverCopy) {
  write(outside + "/log.txt", "old");
  // Append starts a new file in the RAM folder though the working folder has one of that name: the
  // result is "new", not "oldnew".
  EXPECT_EQ(results("local f = io.open('log.txt', 'a') f:write('new') f:close() return true"), "true");
  EXPECT_EQ(read(ram + "/log.txt"), "new");
  EXPECT_EQ(read(outside + "/log.txt"), "old");
}

TEST_F(SandboxedIo, OnlyRegularFilesOfLimitedSizeAreCopiedIn) {
  // Reading /dev/zero never ends, so a copy that followed this link would not finish. With no copy
  // made, r+ fails on the RAM path with ENOENT, because that mode needs an existing file.
  ASSERT_EQ(symlink("/dev/zero", (outside + "/zero").c_str()), 0);
  EXPECT_EQ(results("return io.open('zero', 'r+')"),
            "nil|" + ram + "/zero: " + std::strerror(ENOENT) + "|" + std::to_string(ENOENT));
  EXPECT_FALSE(exists(ram + "/zero"));
  // The comma expression first creates an empty file; truncate then stretches it to 67108865
  // bytes, one more than 64 MiB, without writing them.
  ASSERT_EQ(truncate((write(outside + "/huge.bin", ""), outside + "/huge.bin").c_str(), (64 << 20) + 1), 0);
  EXPECT_EQ(results("return io.open('huge.bin', 'r+') == nil"), "true");
  EXPECT_FALSE(exists(ram + "/huge.bin"));
}

TEST_F(SandboxedIo, TheEmptyNameAndOverlongNames) {
  // An empty name gives the RAM folder's own path with a slash at the end, and opening a folder to
  // write fails with EISDIR.
  EXPECT_EQ(results("return io.open('', 'w')"),
            "nil|" + ram + "/: " + std::strerror(EISDIR) + "|" + std::to_string(EISDIR));
  // The full RAM path comes to exactly 1024 characters: ram, one slash and the letters. That is
  // already too long for writing, and the message then names what the script gave instead of the
  // RAM path.
  const std::string long_name(1024 - ram.size() - 1, 'n');
  EXPECT_EQ(results("return io.open('" + long_name + "', 'w')"),
            "nil|" + long_name + ": " + std::strerror(ENAMETOOLONG) + "|" + std::to_string(ENAMETOOLONG));
  // Reading falls back to the name as given.
  EXPECT_EQ(results("return io.open('" + long_name + "', 'r')"),
            "nil|" + long_name + ": " + std::strerror(ENAMETOOLONG) + "|" + std::to_string(ENAMETOOLONG));
}

// Two kinds of link are tried: one as the last part of a path, and one as a folder in the middle,
// where the file behind it has an ordinary name.
TEST_F(SandboxedIo, SymlinksInsideTheRamFolderLeadNowhere) {
  write(elsewhere + "/victim.txt", "safe");
  ASSERT_EQ(symlink((elsewhere + "/victim.txt").c_str(), (ram + "/file_link").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), (ram + "/folder_link").c_str()), 0);
  for (const char* code : {"return io.open('file_link', 'w')", "return io.open('file_link', 'a')",
                           "return io.open('file_link', 'r+')", "return io.open('folder_link/victim.txt', 'w')",
                           "return io.open('folder_link/new/deeper.txt', 'w')", "return io.open('folder_link/x', 'w')",
                           "return os.remove('folder_link/victim.txt')",
                           "return os.rename('folder_link/victim.txt', 'stolen.txt')",
                           "return os.rename('save.txt', 'folder_link/planted.txt')"})
    EXPECT_EQ(results(code).substr(0, 4), "nil|") << code;
  // Opening with "w" through the link would have emptied this file, so its text shows that the
  // refusal came before any truncation.
  EXPECT_EQ(read(elsewhere + "/victim.txt"), "safe");
  // Writing makes missing folders, so this checks that none was made on the far side of the link.
  EXPECT_FALSE(exists(elsewhere + "/new"));
  EXPECT_FALSE(exists(elsewhere + "/x"));
  EXPECT_FALSE(exists(elsewhere + "/planted.txt"));
  // The links themselves are the RAM folder's: they can be removed.
  EXPECT_EQ(results("return os.remove('file_link')"), "true");
  EXPECT_EQ(read(elsewhere + "/victim.txt"), "safe");
}

TEST_F(SandboxedIo, FifosAndDevicesAreNeverOpenedToWriteNorWaitedOn) {
  ASSERT_TRUE(test_special::make_fifo(ram + "/pipe"));
  ASSERT_TRUE(test_special::make_fifo(outside + "/reader_pipe"));
  // A plain open of a FIFO waits until its other end is opened, which could hang the test. The
  // calls therefore run inside a helper that is handed both pipes, and its in_time result is
  // checked at the end.
  const auto run = test_special::run_unblocking({ram + "/pipe", outside + "/reader_pipe"}, [&] {
    EXPECT_EQ(results("return io.open('pipe', 'w')"),
              "nil|" + ram + "/pipe: " + std::strerror(EACCES) + "|13");
    // On Linux a read-write open of a FIFO does not wait and would succeed, so this refusal has to
    // rest on the kind of file.
    EXPECT_EQ(results("return io.open('pipe', 'a+')"),
              "nil|" + ram + "/pipe: " + std::strerror(EACCES) + "|13");
    // Reads report the name as given, while the write errors above name the RAM path.
    EXPECT_EQ(results("return io.open('reader_pipe', 'r')"),
              std::string("nil|reader_pipe: ") + std::strerror(EACCES) + "|13");
    EXPECT_EQ(results("return io.open('/dev/zero', 'r')"), "nil|/dev/zero: " + std::string(std::strerror(EACCES)) + "|13");
  });
  EXPECT_TRUE(run.in_time);
}

TEST_F(SandboxedIo, RemoveAndRenameActInsideTheRamFolderOnly) {
  write(outside + "/only_outside.txt", "stays");
  // Unlike reading, removing does not fall back to the working folder: the file is looked for in
  // the RAM folder alone and is missing there.
  EXPECT_EQ(results("return os.remove('only_outside.txt')"),
            "nil|" + ram + "/only_outside.txt: " + std::strerror(ENOENT) + "|" + std::to_string(ENOENT));
  EXPECT_EQ(read(outside + "/only_outside.txt"), "stays");
  write(ram + "/a.txt", "A");
  EXPECT_EQ(results("return os.rename('a.txt', 'b.txt')"), "true");
  EXPECT_EQ(read(ram + "/b.txt"), "A");
  EXPECT_EQ(results("return os.remove('b.txt')"), "true");
  EXPECT_FALSE(exists(ram + "/b.txt"));
  // A path that is allowed but missing is reported by its RAM path, where a refused one keeps the
  // script's spelling.
  EXPECT_EQ(results("return os.rename('missing', 'other')"),
            "nil|" + ram + "/missing: " + std::strerror(ENOENT) + "|" + std::to_string(ENOENT));
}

TEST_F(SandboxedIo, ReadsTryTheTranslationWhileRewritingIsOn) {
  paths.base = root + "/games/";
  std::filesystem::create_directories(root + "/games/Game.vantrel");
  write(root + "/games/Game.vantrel/x.txt", "translated");
  // With rewriting off the name is used as it stands, so the file under base is not found.
  EXPECT_EQ(results("return io.open('flarn/Game/x.txt')"),
            "nil|flarn/Game/x.txt: " + std::string(std::strerror(ENOENT)) + "|" + std::to_string(ENOENT));
  // The script state was bound to the address of paths, so this change counts from the next call
  // on without binding again.
  paths.rewrite = true;
  // flarn/Game/x.txt becomes base + "Game.vantrel/x.txt": the first folder gives way to base and
  // the second gains the ending.
  EXPECT_EQ(results("return io.open('flarn/Game/x.txt'):read('*a')"), "translated");
  EXPECT_EQ(results("return io.open('flarn/Game/missing.txt')"), "nil|" + root + "/games/Game.vantrel/missing.txt: " +
                                                                      std::strerror(ENOENT) + "|" +
                                                                      std::to_string(ENOENT));
  // A written path is never translated.
  EXPECT_EQ(results("local f = io.open('flarn/Game/x.txt', 'w') f:write('w') f:close() return true"), "true");
  // The RAM file keeps the folders flarn/Game as the script wrote them.
  EXPECT_EQ(read(ram + "/flarn/Game/x.txt"), "w");
  EXPECT_EQ(read(root + "/games/Game.vantrel/x.txt"), "translated");
}

TEST_F(SandboxedIo, LinesInputAndOutput) {
  write(outside + "/three.txt", "1\n2\n3\n");
  EXPECT_EQ(results("local n = 0 for l in io.lines('three.txt') do n = n + tonumber(l) end return n"), "6");
  // io.lines raises an error where io.open returns nil, hence the pcall. Lua has no name for a
  // function that pcall calls directly and shows '?'.
  EXPECT_EQ(results("return pcall(io.lines, 'missing.txt')"),
            "false|bad argument #1 to '?' (missing.txt: " + std::string(std::strerror(ENOENT)) + ")");
  // io.close without an argument closes the default output, which a later step here relies on.
  EXPECT_EQ(results("io.output('out.txt') io.write('written') io.close() return true"), "true");
  EXPECT_EQ(read(ram + "/out.txt"), "written");
  EXPECT_EQ(results("io.input('three.txt') return io.read('*l')"), "1");
  EXPECT_EQ(results("return select(2, pcall(io.output, '../escape.txt'))"),
            "bad argument #1 to '?' (../escape.txt: " + std::string(std::strerror(EACCES)) + ")");
  EXPECT_FALSE(exists(root + "/escape.txt"));
  // The default output is the file io.close closed above; the default input is open.
  EXPECT_EQ(results("return io.type(io.output()) .. ' ' .. io.type(io.input())"), "closed file file");
  EXPECT_EQ(results("local f = io.open('three.txt') f:close() return select(2, pcall(io.input, f))"),
            "attempt to use a closed file");
}

TEST_F(SandboxedIo, ProgramsTemporaryFilesAndExitAreRefused) {
  EXPECT_EQ(results("return io.popen('touch " + elsewhere + "/ran')"), "nil|io.popen refused: scripts do not run programs|13");
  EXPECT_EQ(results("return os.execute('touch " + elsewhere + "/ran')"),
            "nil|os.execute refused: scripts do not run programs|13");
  // Without a command, os.execute asks whether a shell exists, and 0 says there is none.
  EXPECT_EQ(results("return os.execute()"), "0");
  EXPECT_EQ(results("return io.tmpfile()"), "nil|io.tmpfile refused: scripts write only inside the RAM folder|13");
  EXPECT_EQ(results("return os.tmpname()"), "nil|os.tmpname refused: scripts write only inside the RAM folder|13");
  // The refusal is an ordinary Lua error that pcall can catch; the test process itself goes on.
  EXPECT_EQ(results("return pcall(os.exit, 0)"), "false|os.exit ends the script's run");
  EXPECT_FALSE(exists(elsewhere + "/ran"));
}

TEST_F(SandboxedIo, RelativePathsStartFromTheStatesWorkingFolder) {
  write(outside + "/here.txt", "here");
  EXPECT_EQ(results("return io.open('here.txt'):read('*a')"), "here");
  // The folder changes while the state is live, and the next relative read starts from the new
  // one.
  paths.working_folder = elsewhere;
  EXPECT_EQ(results("return io.open('here.txt') == nil"), "true");
  EXPECT_EQ(results("return io.open('../outside/here.txt'):read('*a')"), "here");
}

}  // namespace
