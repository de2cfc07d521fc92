// Files as bytes: reading, an atomic replace that never leaves the host half
// an answer, the signals that must not cut a save short, the seam through
// which tests make a file step fail, and file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tx58 {

// Reads a whole file's bytes; false when missing or unreadable.
bool read_file_bytes(const std::u16string& path, std::string& out);
// Gives piece the file's bytes at most chunk at a time, in order, until the
// end or until piece returns false; false when missing or unreadable.
bool read_file_pieces(const std::u16string& path, std::size_t chunk,
                      const std::function<bool(std::string_view)>& piece);

// Writes bytes to a temporary file beside path, flushes it and renames it over
// path. An old file keeps its mode, owner, group, access control list and
// extended attributes (Windows: attributes and security). Where the folder
// refuses a new file but the file is writable, the file has other names (hard
// links), or its owner or an attribute cannot be given to a new file, the
// file is written in place, its old bytes put back on failure. A link stays
// and the file it leads to is written. Linux: every link on the way is
// followed only as Debian's default fs.protected_symlinks follows it, whatever
// this machine's setting (one in a sticky folder anybody may write, owned by
// neither the folder's owner nor this user, is refused), and a dangling one
// gets its target made. Windows: the name of a file not there before is made
// first (and let go again), so a dangling link (Wine shows it as no file)
// refuses it. A loop
// of links, a device and a name through /proc anywhere on its way
// (/dev/stdout, /proc/self/cwd/...) are refused. A file this user may not
// write is refused.
// False on any failure, and then the old file is as it was (or still absent)
// and no temporary file is left behind; whether to remove the old file then
// is the caller's choice.
bool replace_file(const std::u16string& path, std::string_view bytes);
// Hands out the bytes of a file in pieces: each call appends the next piece to
// out (emptied by the caller) and returns true while more pieces follow.
using ByteSource = std::function<bool(std::string& out)>;
// replace_file with the bytes taken piece by piece from next, so that they are
// never all in memory; a piece source that throws fails the write cleanly.
bool replace_file(const std::u16string& path, const ByteSource& next);
// The name replace_file takes for standard output: the bytes go there as they
// come, with no temporary file; a reader that has gone fails the write (no
// signal). No file can have this name: it starts with a NUL.
std::u16string standard_output_name();
// True when a and b name one file: the same device and inode (Windows: volume
// and file index) for files that exist, however they are spelled or linked;
// for files still to be made the same folder, however spelled or linked, and
// the same name in it (Windows: in any case). The standard output name stands
// for the file behind it, if any.
bool same_file(const std::u16string& a, const std::u16string& b);
// Hands every piece of next to write, in order; false once a write fails.
bool copy_pieces(const ByteSource& next, const std::function<bool(std::string_view)>& write);

// On every signal whose default ends the process and that comes from outside
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
// SIGXFSZ, the real-time ones, ...): remove the temporary file of a save under
// way (or put back the old bytes of a file written in place), then die of the
// same signal. A signal that is ignored or already caught is left so. Windows:
// the same on Ctrl+C, Ctrl+Break, a closed console, log-off and shut-down.
void remove_partial_files_on_signals();

// The steps of a save, through which tests make one fail as the system would.
enum class FileStep { Open, Create, Write, Flush, Close, Rename };
// Answers true for a step that should fail; nullptr (the default) for none.
using FileFaultHook = bool (*)(FileStep);
void set_file_fault_hook(FileFaultHook hook);
bool file_fault(FileStep step);

// A file name from the command line: on Linux the bytes as given, also where
// they are not UTF-8 (such bytes ride as U+DC80..U+DCFF and reach the file
// system unchanged); on Windows the UTF-8 the program made of the wide line.
std::u16string path_from_arg(std::string_view arg);
#ifndef _WIN32
// A name as the file system takes it: UTF-8, with path_from_arg's bytes restored.
std::string native_path(std::u16string_view path);
#endif
// The size of a file in bytes; 0 when it cannot be told.
std::uintmax_t file_size_of(const std::u16string& path);
// The bytes a file holds on disk, at most its size: a sparse file's holes
// (a huge file of one line and zeros) count for nothing. Linux: its blocks;
// Windows: its allocation (GetCompressedFileSizeW). 0 when it cannot be told.
std::uintmax_t file_stored_size_of(const std::u16string& path);
// False for an empty name; true when a file (not a folder) of that name exists.
bool FileThere(std::u16string_view name);
// Deletes a file; false for an empty name or when the deletion fails.
bool FileRemove(std::u16string_view name);

}  // namespace tx58
