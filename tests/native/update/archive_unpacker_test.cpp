// Archive files built by python's tarfile/zipfile, unpacked by libarchive.
#include "update/archive_unpacker.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "update/update_error.hpp"
#include "update_test_env.hpp"

namespace pellow {
namespace {

using namespace pellow::testing;

// Runs python with `body`, where `out` names the archive to write.
fs::path make_archive(const fs::path& dir, const std::string& name, const std::string& body) {
  const fs::path out = dir / name;
  // The dash makes python read its program from standard input, and the archive path becomes
  // sys.argv[1]. Quoting 'PY' keeps the shell from expanding anything in the body, which must not
  // contain a line that is just PY.
  run(std::string(TEST_PYTHON) + " - " + quoted(out) +
      " <<'PY'\nimport io, sys, tarfile, zipfile\nout = sys.argv[1]\n" + body + "\nPY");
  return out;
}

// Only regular files carry data. Folders, links and pipes get size 0 and no stream, because
// addfile reads as many bytes as the header's size announces.
const char* kAddHelper = R"(
def add(t, name, data=b"", kind=tarfile.REGTYPE, mode=0o644, link=""):
    info = tarfile.TarInfo(name)
    info.type = kind
    info.mode = mode
    info.linkname = link
    info.size = len(data) if kind == tarfile.REGTYPE else 0
    t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)
)";

TEST(ArchiveUnpacker, UnpacksTarAndZipWithFoldersAndModes) {
  TempDir dir;
  const fs::path tgz = make_archive(dir.path(), "a.tar.gz", std::string(kAddHelper) + R"(
with tarfile.open(out, "w:gz") as t:
    add(t, "./bin", kind=tarfile.DIRTYPE, mode=0o755)
    add(t, "./bin/pellow-desk", b"new program", mode=0o4777)
    add(t, "resources/icons/a.svg", b"<svg/>")
)");
  const fs::path zip = make_archive(dir.path(), "a.zip", R"(
with zipfile.ZipFile(out, "w") as z:
    z.writestr("bin/pellow-desk", b"new program")
    z.writestr("resources/icons/a.svg", b"<svg/>")
)");
  for (const fs::path& archive : {tgz, zip}) {
    // extension() gives only the last suffix, so the folders are into-.gz and into-.zip, and
    // neither archive can pass on the other's files.
    const fs::path into = dir.path() / ("into-" + archive.extension().string());
    fs::create_directory(into);
    const auto files = unpack_update_archive(archive, into);
    // The result lists files only, relative to the target and without the leading "./"; the bin
    // folder entry of the tar is not in it.
    EXPECT_EQ(files, (std::vector<fs::path>{"bin/pellow-desk", "resources/icons/a.svg"})) << archive;
    EXPECT_EQ(read_file(into / "bin/pellow-desk"), "new program");
    EXPECT_EQ(read_file(into / "resources/icons/a.svg"), "<svg/>");
  }
  struct stat st {};
  // The tar stored 04777: dropping the set-id bit leaves 0777, and dropping the write bits 022
  // leaves 0755.
  ASSERT_EQ(::stat((dir.path() / "into-.gz/bin/pellow-desk").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u) << "set-id and group/other write bits are dropped";
}

TEST(ArchiveUnpacker, RefusesArchivesThatWouldEscapeOrSurprise) {
  // Each body is python on a single line, and `failure` is a part of the message the refusal must
  // contain.
  const struct {
    const char* name;
    std::string body;
    const char* failure;
  } cases[] = {
      {"parent", R"(add(t, "../evil", b"x"))", "leaving its folder"},
      {"nested-parent", R"(add(t, "bin/../../evil", b"x"))", "leaving its folder"},
      {"absolute", R"(add(t, "/tmp/evil", b"x"))", "absolute path"},
      {"symlink", R"(add(t, "bin", kind=tarfile.SYMTYPE, link="/etc"))", "link"},
      {"hardlink", R"(add(t, "a", b"x"); add(t, "b", kind=tarfile.LNKTYPE, link="a"))", "link"},
      {"fifo", R"(add(t, "pipe", kind=tarfile.FIFOTYPE))", "not a file or folder"},
      {"twice", R"(add(t, "a", b"x"); add(t, "./a", b"y"))", "same file twice"},
      {"file-then-folder", R"(add(t, "a", b"x"); add(t, "a/b", b"y"))", "both as a file and as a folder"},
      {"empty", R"(add(t, "only-a-folder", kind=tarfile.DIRTYPE))", "holds no files"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so a file that escaped in one cannot affect the next.
    TempDir dir;
    // The four spaces place the body inside the with block, so the archive is closed and complete
    // before python exits.
    const fs::path archive = make_archive(dir.path(), std::string(c.name) + ".tar",
                                          std::string(kAddHelper) + "with tarfile.open(out, 'w') as t:\n    " + c.body);
    const fs::path into = dir.path() / "into";
    fs::create_directory(into);
    try {
      unpack_update_archive(archive, into);
      // Reached only when nothing was thrown. ADD_FAILURE records this and lets the remaining
      // cases run.
      ADD_FAILURE() << c.name << " was unpacked";
    } catch (const UpdateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.failure), std::string::npos) << c.name << ": " << e.what();
    }
    // From `into`, both "../evil" and "bin/../../evil" lead to this path, so it shows that the
    // refusal came before anything was written there.
    EXPECT_FALSE(fs::exists(dir.path() / "evil")) << c.name;
  }
}

TEST(ArchiveUnpacker, RefusesBytesThatAreNoArchive) {
  TempDir dir;
  write_file(dir.path() / "not-an-archive", "this is not an archive at all");
  const fs::path into = dir.path() / "into";
  fs::create_directory(into);
  // Unreadable input must surface as the same UpdateError as a refused entry, so callers need to
  // catch only one type.
  EXPECT_THROW(unpack_update_archive(dir.path() / "not-an-archive", into), UpdateError);
}

}  // namespace
}  // namespace pellow
