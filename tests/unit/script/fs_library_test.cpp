// The engine's file-system library: LuaFileSystem 1.5.0's answers, with the engine's changes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sandbox_fixture.h"
#include "script/lua/zip_archive.h"

namespace {

using FileSystemLibrary = script_test::sandbox_fixture;

// Runs one-line Lua scripts through the fixture's results() and compares the returned values,
// joined by '|', with the answers expected of the lfs table. Relative names are looked up in the
// state's own current folder, which starts as `outside`, while files a script opens for writing
// land in `ram`. Tests change `paths` between scripts to switch on path rewriting or zip mode, and
// the library's answers follow at once. Lua globals and files live on from one results() call to
// the next within a test, so the scripts of a test depend on their order.
TEST_F(FileSystemLibrary, ItsFieldsAndFunctions) {
  EXPECT_EQ(results("return lfs._VERSION"), "LuaFileSystem 1.5.0");
  EXPECT_EQ(results("return lfs._DESCRIPTION"),
            "LuaFileSystem is a Lua library developed to complement the set of functions related to file systems "
            "offered by the standard Lua distribution");
  EXPECT_EQ(results("return type(lfs._COPYRIGHT)"), "string");
  // The loop counts functions and skips the string fields, so adding or removing a function in the
  // table changes the 12. lfs.link has to stay nil.
  EXPECT_EQ(results("local n = 0 for name, f in pairs(lfs) do if type(f) == 'function' then n = n + 1 end end "
                    "return n, type(lfs.lock_dir), type(lfs.symlinkattributes), lfs.link"),
            "12|function|function|nil");
}

TEST_F(FileSystemLibrary, AttributesByNameByFirstLetterOrAll) {
  write(outside + "/five.txt", "12345");
  struct stat status;
  // The expected time and inode number are taken from the file system itself, so the test holds
  // whatever the clock says when the file is written.
  ASSERT_EQ(stat((outside + "/five.txt").c_str(), &status), 0);
  const std::string modification = std::to_string(status.st_mtime);
  EXPECT_EQ(results("return lfs.attributes('five.txt', 'mode')"), "file");
  EXPECT_EQ(results("return lfs.attributes('.', 'mode')"), "directory");
  EXPECT_EQ(results("return lfs.attributes('five.txt', 'size')"), "5");
  EXPECT_EQ(results("return lfs.attributes('five.txt', 's')"), "5");
  // An exact name wins; otherwise the first letter decides. 'mode' gives "file", but 'model' is no
  // exact name, so it falls back to 'm' and gives the modification time, not the mode. In the same
  // way 'nothing' is answered as 'nlink'.
  EXPECT_EQ(results("return lfs.attributes('five.txt', 'model')"), modification);
  EXPECT_EQ(results("return lfs.attributes('five.txt', 'm')"), modification);
  EXPECT_EQ(results("return lfs.attributes('five.txt', 'nothing') == lfs.attributes('five.txt', 'nlink')"), "true");
  EXPECT_EQ(results("return lfs.attributes('five.txt', 'ino')"), std::to_string(status.st_ino));
  // A letter that starts no attribute, an empty name and the number 1 all raise an error instead
  // of returning nil, hence the pcall, whose second result is the message.
  EXPECT_EQ(results("return select(2, pcall(lfs.attributes, 'five.txt', 'x'))"), "invalid attribute name");
  EXPECT_EQ(results("return select(2, pcall(lfs.attributes, 'five.txt', ''))"), "invalid attribute name");
  EXPECT_EQ(results("return select(2, pcall(lfs.attributes, 'five.txt', 1))"), "invalid attribute name");
  EXPECT_EQ(results("local a = lfs.attributes('five.txt') local n = 0 for _ in pairs(a) do n = n + 1 end "
                    "return n, a.mode, a.size, a.modification == lfs.attributes('five.txt', 'modification')"),
            "11|file|5|true");
  // A table passed in is filled and handed back as the same table, and keys it already had, such
  // as `mine`, survive.
  EXPECT_EQ(results("local t = {mine = 1} local a = lfs.attributes('five.txt', t) return a == t, t.mine, t.size"),
            "true|1|5");
  ASSERT_TRUE(script_test::sandbox_fixture::exists("/dev/null"));
  EXPECT_EQ(results("return lfs.attributes('/dev/null', 'mode')"), "char device");
}

TEST_F(FileSystemLibrary, AttributesOfAMissingFileNameThePathUsed) {
  // A missing file gives nil and a message, not an error. The message quotes the path that was
  // really tried: here the script's own text, and below, with rewriting on,
  // 'flarn/Game/missing.txt' turned into Game.vantrel/missing.txt under the base folder.
  EXPECT_EQ(results("return lfs.attributes('missing.txt')"), "nil|cannot obtain information from file `missing.txt'");
  paths.rewrite = true;
  paths.base = root + "/games/";
  EXPECT_EQ(results("return lfs.attributes('flarn/Game/missing.txt')"),
            "nil|cannot obtain information from file `" + root + "/games/Game.vantrel/missing.txt'");
  // The folder is made after the failed lookup, so the same mapping is now seen to reach a real
  // file: "xy" is 2 bytes long.
  std::filesystem::create_directories(root + "/games/Game.vantrel");
  write(root + "/games/Game.vantrel/there.txt", "xy");
  EXPECT_EQ(results("return lfs.attributes('flarn/Game/there.txt', 'size')"), "2");
}

TEST_F(FileSystemLibrary, MakingRemovingAndTouchingChangeNothing) {
  write(outside + "/old.txt", "x");
  const std::string before = results("return lfs.attributes('old.txt', 'modification')");
  // The calls report success but must do nothing. Real work would show in the checks below: a new
  // folder, `outside` gone through rmdir('.'), or a modification time set to 0 by touch. mkdir()
  // without a name also answers true.
  EXPECT_EQ(results("return lfs.mkdir('new_folder'), lfs.mkdir(), lfs.rmdir('.'), lfs.touch('old.txt', 0, 0)"),
            "true|true|true|true");
  EXPECT_FALSE(exists(outside + "/new_folder"));
  EXPECT_TRUE(exists(outside));
  EXPECT_EQ(results("return lfs.attributes('old.txt', 'modification')"), before);
  EXPECT_EQ(results("return lfs.symlinkattributes('old.txt')"), "false|symlinkattributes not supported on this platform");
}

TEST_F(FileSystemLibrary, FolderListings) {
  write(outside + "/a.txt", "a");
  // The names are sorted because a folder is listed in no fixed order. The entries '.' and '..'
  // are part of the listing.
  EXPECT_EQ(results("local names = {} for name in lfs.dir('.') do names[#names + 1] = name end table.sort(names) "
                    "return table.concat(names, ',')"),
            ".,..,a.txt");
  // Closing before the first entry leaves the listing usable; after its end it is closed.
  EXPECT_EQ(results("local next_entry, d = lfs.dir('.') d:close() local n = 0 while d:next() do n = n + 1 end "
                    "return n, select(2, pcall(d.next, d))"),
            "3|bad argument #1 to '?' (closed directory)");
  // lfs.dir does not raise for a missing folder; the failure comes out of the first call of the
  // iterator, as nil and the system's error text.
  EXPECT_EQ(results("local it, d = lfs.dir('missing') return it(d)"), std::string("nil|") + std::strerror(ENOENT));
}

TEST_F(FileSystemLibrary, RegionLocksOnOpenFiles) {
  // This script also creates locked.dat, which the later scripts of the test open for reading, so
  // it has to run first. The third call locks a region, 2 bytes from offset 2 of the 6 written,
  // where the first names no region.
  EXPECT_EQ(results("local f = io.open('locked.dat', 'w') f:write('abcdef') "
                    "local a = lfs.lock(f, 'w') local b = lfs.unlock(f) local c = lfs.lock(f, 'r', 2, 2) "
                    "f:close() return a, b, c"),
            "true|true|true");
  // A bad mode raises an error, so the script catches it and closes the file before returning the
  // message.
  EXPECT_EQ(results("local f = io.open('locked.dat') local ok, why = pcall(lfs.lock, f, 'x') f:close() return why"),
            "lock: invalid mode");
  EXPECT_EQ(results("local f = io.open('locked.dat') f:close() return select(2, pcall(lfs.lock, f, 'r'))"),
            "lock: closed file");
  EXPECT_EQ(results("local f = io.open('locked.dat') f:close() return select(2, pcall(lfs.unlock, f))"),
            "unlock: closed file");
  // A value that is no file at all fails with a type error, apart from the closed-file message
  // above. The '%' makes the pattern match a literal '*'.
  EXPECT_EQ(results("return (select(2, pcall(lfs.lock, {}, 'r')):match('FILE%* expected') ~= nil)"), "true");
  // The second result is "binary" although 'text' was asked for, so it does not echo the request.
  // An unknown mode name raises an error, as the next script shows.
  EXPECT_EQ(results("local f = io.open('locked.dat') local a, b = lfs.setmode(f, 'text') f:close() return a, b"),
            "true|binary");
  EXPECT_EQ(results("local f = io.open('locked.dat') local ok = pcall(lfs.setmode, f, 'other') f:close() return ok"),
            "false");
}

TEST_F(FileSystemLibrary, FolderLocksOnlyInsideTheRamFolder) {
  std::filesystem::create_directories(ram + "/saves");
  // `held` is a global so that the lock stays reachable for the scripts that follow: the second
  // lock_dir has to meet it and held:free() has to release it.
  EXPECT_EQ(results("held = lfs.lock_dir('saves') return type(held)"), "userdata");
  EXPECT_TRUE(exists(ram + "/saves/lockfile.lfs"));
  EXPECT_EQ(results("return lfs.lock_dir('saves')"), std::string("nil|") + std::strerror(EEXIST));
  EXPECT_EQ(results("held:free() held = nil return true"), "true");
  EXPECT_FALSE(exists(ram + "/saves/lockfile.lfs"));
  // Locking the same folder again shows that free() leaves nothing behind that would block a later
  // lock.
  EXPECT_EQ(results("local l = lfs.lock_dir('saves') l:free() return type(l)"), "userdata");
  // The RAM folder itself; and nothing outside it, by any path.
  EXPECT_EQ(results("local l = lfs.lock_dir('') local there = io.open('lockfile.lfs') ~= nil l:free() return there"),
            "true");
  // The link lies inside the RAM folder but leads out of it, so a check of the path's text alone
  // would let it pass.
  ASSERT_EQ(symlink(elsewhere.c_str(), (ram + "/folder_link").c_str()), 0);
  for (const std::string& path : {outside, std::string("../elsewhere"), std::string("folder_link"), std::string("c:x")})
    EXPECT_EQ(results("return lfs.lock_dir([[" + path + "]]) == nil"), "true") << path;
  // A nil answer alone would not prove that nothing was written, so the disk is checked for lock
  // files too.
  EXPECT_FALSE(exists(outside + "/lockfile.lfs"));
  EXPECT_FALSE(exists(elsewhere + "/lockfile.lfs"));
}

TEST_F(FileSystemLibrary, ChdirChangesTheStatesFolderNotTheProcesss) {
  char before[4096];
  ASSERT_TRUE(getcwd(before, sizeof before));
  std::filesystem::create_directories(elsewhere + "/inner");
  write(elsewhere + "/inner/file.txt", "inner");
  EXPECT_EQ(results("return lfs.currentdir()"), outside);
  EXPECT_EQ(results("return lfs.chdir('../elsewhere/inner')"), "true");
  // currentdir answers with the resolved path, without the '..' given to chdir, so the expected
  // value is made canonical as well.
  EXPECT_EQ(results("return lfs.currentdir()"), std::filesystem::canonical(elsewhere + "/inner").string());
  // Both io.open and lfs.attributes must follow the new folder, although the process itself has
  // not moved.
  EXPECT_EQ(results("return io.open('file.txt'):read('*a'), lfs.attributes('file.txt', 'size')"), "inner|5");
  char after[4096];
  ASSERT_TRUE(getcwd(after, sizeof after));
  EXPECT_STREQ(after, before);
  EXPECT_EQ(results("return lfs.chdir('missing')"),
            "nil|Unable to change working directory to 'missing'\n" + std::string(std::strerror(ENOENT)) + "\n");
  // The failed chdir before this one must leave the folder as it was: file.txt is still found,
  // which is why the error is ENOTDIR and not ENOENT.
  EXPECT_EQ(results("return lfs.chdir('file.txt')"),
            "nil|Unable to change working directory to 'file.txt'\n" + std::string(std::strerror(ENOTDIR)) + "\n");
  // Writing is still the RAM folder's.
  EXPECT_EQ(results("local f = io.open('file.txt', 'w') f:write('ram') f:close() return true"), "true");
  EXPECT_EQ(read(ram + "/file.txt"), "ram");
  EXPECT_EQ(read(elsewhere + "/inner/file.txt"), "inner");
}

TEST_F(FileSystemLibrary, InsideAZipSomeFunctionsRefuseAndTheArchiveNeverOpens) {
  paths.zip = true;
  // The call is wrapped in a function so that it has a name and a position in the script;
  // "test:1:" and the quoted name in the message come from there.
  for (const char* name : {"chdir", "currentdir", "setmode", "lock_dir", "unlock"})
    EXPECT_EQ(results(std::string("return select(2, pcall(function() return lfs.") + name + "('x') end))"),
              std::string("test:1: The lfs `") + name + "` function is not available within a zip file")
        << name;
  // The message quotes the name used at the call, so the same function called through a local `f`
  // is reported as `f`.
  EXPECT_EQ(results("local f = lfs.chdir return select(2, pcall(function() return f('x') end))"),
            "test:1: The lfs `f` function is not available within a zip file");
  // With no archive set, the text "(null)" stands in for its path. attributes returns nil and the
  // message, while dir raises it.
  EXPECT_EQ(results("return lfs.attributes('x')"), "nil|cannot open (null) via lfs");
  EXPECT_EQ(results("return select(2, pcall(lfs.dir, 'x'))"), "cannot open (null) via lfs");
  libzippp::ZipArchive archive(root + "/game.zip");
  paths.zip_archive = &archive;
  EXPECT_EQ(results("return lfs.attributes('x')"), "nil|cannot open " + root + "/game.zip via lfs");
  // The archive is there to supply its path for the message; asking for attributes must not open
  // it.
  EXPECT_FALSE(archive.isOpen());
  // These behave as outside a zip.
  EXPECT_EQ(results("return lfs.mkdir('x'), lfs.symlinkattributes('x')"),
            "true|false|symlinkattributes not supported on this platform");
  // lock still works although unlock is refused in a zip, so the script ends by closing the file.
  EXPECT_EQ(results("local f = io.open('z.dat', 'w') local ok = lfs.lock(f, 'w') f:close() return ok"), "true");
}

}  // namespace
