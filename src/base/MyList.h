#pragma once
#include "base/ByteStream.h"
#include "base/SafeFileWriter.h"
#include "base/StreamStrings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of records it owns, the base of every record list of the program (regions,
// the collection, print pages, example commands). Its stream form: int32 count, then the records
// one after the other in the form of the subclass's WriteItem. Entries may be null (ReadItem may
// give null for a record it skips).
template <class TRecord> class TMyList {
  public:
    virtual ~TMyList() = default;
    TMyList() = default;
    TMyList(const TMyList&) = delete;
    TMyList& operator=(const TMyList&) = delete;

    int Count() const { return int(items_.size()); }
    bool Empty() const { return items_.empty(); }
    TRecord* Items(int index) const {
        return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
    }
    // The index of the record, or -1.
    int IndexOf(const TRecord* record) const {
        for (int i = 0; i < Count(); ++i)
            if (items_[size_t(i)].get() == record) return i;
        return -1;
    }
    TRecord* Add(std::unique_ptr<TRecord> record) {
        items_.push_back(std::move(record));
        return items_.back().get();
    }
    // Inserts before index (clamped to 0..Count).
    TRecord* Insert(int index, std::unique_ptr<TRecord> record) {
        index = index < 0 ? 0 : index > Count() ? Count() : index;
        return items_.insert(items_.begin() + index, std::move(record))->get();
    }
    // Moves the entry at from to index to; out-of-range indexes are ignored.
    void Move(int from, int to) {
        if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
        std::unique_ptr<TRecord> record = std::move(items_[size_t(from)]);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(record));
    }
    // Out-of-range indexes are ignored.
    void Delete(int index) {
        if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
    }
    // Takes the entry out without freeing it; null for an unknown record.
    std::unique_ptr<TRecord> Extract(const TRecord* record) {
        const int index = IndexOf(record);
        if (index < 0 || !record) return nullptr;
        std::unique_ptr<TRecord> owned = std::move(items_[size_t(index)]);
        items_.erase(items_.begin() + index);
        return owned;
    }
    // Deletes the record's entry; a null or unknown record is ignored.
    void Remove(const TRecord* record) {
        if (record) Delete(IndexOf(record));
    }
    // Deletes every entry, from the last to the first.
    void Clear() {
        while (!items_.empty())
            items_.pop_back();
    }

    // Clears the list, reads the count and that many records. False when the stream ends early
    // or a record cannot be read; the records read until then stay.
    bool LoadFromStream(ByteReader& in) {
        Clear();
        int32_t count = 0;
        if (!in.ReadI32(count) || count < 0) return false;
        for (int32_t i = 0; i < count; ++i) {
            bool ok = true;
            std::unique_ptr<TRecord> record = ReadItem(in, ok);
            if (!ok) return false;
            items_.push_back(std::move(record));
        }
        return true;
    }
    // Writes the count and every record in order; false when a write fails.
    bool SaveToStream(ByteWriter& out) const {
        bool ok = out.WriteI32(Count());
        for (const std::unique_ptr<TRecord>& record : items_)
            ok = ok && WriteItem(out, record.get());
        return ok;
    }
    // False when the file cannot be opened or read.
    bool LoadFromFile(const std::string& fileName) {
        FileReader in;
        return in.Open(fileName) && LoadFromStream(in);
    }
    // Replaces the file only when every byte was written; false on any failure.
    bool SaveToFile(const std::string& fileName) const {
        SafeFileWriter out(fileName);
        return out.IsOpen() && SaveToStream(out) && out.Commit();
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  protected:
    // One record from the stream; sets ok to false when the stream ends early or holds a record
    // that cannot be read. A null record with ok true is kept as a null entry.
    virtual std::unique_ptr<TRecord> ReadItem(ByteReader& in, bool& ok) = 0;
    // Writes one record (which may be null); false when a write fails.
    virtual bool WriteItem(ByteWriter& out, const TRecord* record) const = 0;

    static bool ReadString(ByteReader& in, std::string& text) { return ReadStreamString(in, text); }
    static bool WriteString(ByteWriter& out, std::string_view text) {
        return WriteStreamString(out, text);
    }

    std::vector<std::unique_ptr<TRecord>> items_;
};
