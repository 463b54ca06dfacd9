// Test support: a folder in which writing fails, for the tests of failed
// saves. Files put there first (put()) are the old files that must survive.
//   full       a small tmpfs filled to the last byte (needs root to mount)
//   read_only  a tmpfs mounted again read-only when running as root (root
//              writes through the permission bits), else a folder without
//              write permission
// When the folder cannot be made, available() is false and the test skips.
#pragma once

#include <string>
#include <vector>

namespace qtest {

class FailingFolder {
public:
    enum class Kind { full, read_only };

    explicit FailingFolder(Kind kind);
    ~FailingFolder();
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;

    bool available() const { return available_; }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes an old file NAME with CONTENT (before break_it()).
    void put(const std::string& name, const std::string& content);
    // Makes every further write fail; false when it could not.
    bool break_it();
    // The names in the folder, sorted (the filler of a full folder left out).
    std::vector<std::string> names() const;

private:
    Kind kind_;
    bool available_ = false;
    bool mounted_ = false;
    std::string path_;
};

} // namespace qtest
