#pragma once
// The last few records parsed from their JSON text, so that reading the same row again (a level
// is read on every entry, and twice on some) costs a text comparison and a copy, not a parse.
// An entry is used only while its text is byte for byte the one it was parsed from: a write
// that keeps last_change (UpdateLevelData does) still reads fresh.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

template <typename Record>
class ParsedRecordCache {
  public:
    explicit ParsedRecordCache(size_t capacity) : capacity_(capacity) {}

    // The record parsed from `text` for row `id`: a copy of the cached one, or a fresh parse by
    // `parse` (which returns false, leaving *out undefined, for text that is not a record; such
    // text is not kept).
    bool Read(int id, const std::string& text, Record* out,
              const std::function<bool(const std::string&, Record*)>& parse) {
        for (const Entry& e : entries_) {
            if (e.id == id && e.text == text) {
                *out = e.record;
                return true;
            }
        }
        if (!parse(text, out)) return false;
        Forget(id);
        if (entries_.size() >= capacity_) entries_.pop_front();
        entries_.push_back(Entry{id, text, *out});
        return true;
    }

    void Clear() { entries_.clear(); }

  private:
    struct Entry {
        int id;
        std::string text;
        Record record;
    };
    void Forget(int id) {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = it->id == id ? entries_.erase(it) : it + 1;
    }
    size_t capacity_;
    std::deque<Entry> entries_;
};
