#pragma once
// File operations that survive a crash: durable copies and atomic replacement.
// Every failure is reported as false with a one-line reason that names the path.
#include <string>

class FileOps {
  public:
    // Copies `from` to `to` (created or truncated) and syncs `to` to disk.
    static bool CopyFileDurably(const std::string& from, const std::string& to, std::string* error);
    // Flushes a file's data to disk.
    static bool SyncFile(const std::string& path, std::string* error);
    // Renames `from` over `to` in one step and syncs the folder, so that after a crash `to` is
    // either the old file or the new one.
    static bool ReplaceAtomically(const std::string& from, const std::string& to,
                                  std::string* error);
    // Removes the file when it exists; a missing file is no error.
    static bool RemoveIfExists(const std::string& path, std::string* error = nullptr);
    // Creates the folder (and parents) when missing and proves a file can be created in it.
    static bool EnsureWritableFolder(const std::string& dir, std::string* error);
    // The folder part of a path ("." for a bare name).
    static std::string FolderOf(const std::string& path);
};
