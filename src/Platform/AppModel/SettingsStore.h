#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/AppModel/PropertyValue.h"
#include "Platform/AppModel/SqliteDatabase.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Korvane::Platform::AppModel {

// The settings database could not be read (used while opening it).
class SettingsStoreException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Every settings container of the application in one SQLite database, with all values held in
// memory so that reads cost no I/O. Each write is its own transaction, committed when the call
// returns (within a Batch: when the batch ends), so a crash of the process loses none of it; a
// power cut may roll back the last commits (WAL with synchronous=NORMAL), never damage the file.
// A value written as it already is costs nothing. A write the database refuses (disk full, a
// folder turned read-only) is reported and the store keeps its settings in memory from then on,
// for this run. Safe to use from any thread.
class SettingsStore {
public:
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using ValueMap = std::unordered_map<std::string, PropertyValue, StringHash, std::equal_to<>>;
  // The cached values of one container; lives as long as the store.
  struct ContainerValues {
    std::string name;
    ValueMap values;
  };

  // Opens or creates the database at `path`, a file only the user can read. A damaged file is
  // moved aside (kept for the user) and replaced by a fresh one; a file that can be read but not
  // written is read, and changes last for this run; when no file can be used at all the store
  // lives in memory. Either way the problem is reported through PlatformDiagnostics, and the
  // store is usable.
  explicit SettingsStore(std::filesystem::path path);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  // False when the store keeps its settings in memory (for this run only).
  bool IsPersistent() const;
  // True when the database could be read but not written.
  bool IsReadOnly() const;

  ContainerValues& Container(std::string_view name);

  std::optional<PropertyValue> Lookup(const ContainerValues& container, std::string_view key) const;
  bool HasKey(const ContainerValues& container, std::string_view key) const;
  std::size_t Size(const ContainerValues& container) const;
  void Insert(ContainerValues& container, std::string_view key, const PropertyValue& value);
  bool Remove(ContainerValues& container, std::string_view key);
  void Clear(ContainerValues& container);
  // Removes every value of every container.
  void ClearAll();

  // While one lives, this thread's inserts reach the database together, in one transaction, when
  // the outermost ends: for a run of bookkeeping writes (start-up), one sync instead of one per
  // value. Reads see each value at once; removals and other threads' writes go on as before. A
  // batch opened while another thread holds one does nothing. Keep one only across calls that
  // finish, never across an await of unknown length (start-up holds its last one until the
  // window's first paint).
  class Batch {
  public:
    explicit Batch(std::shared_ptr<SettingsStore> store);
    ~Batch();
    Batch(Batch&& other) noexcept : _store(std::exchange(other._store, nullptr)) {}
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    Batch& operator=(Batch&&) = delete;

  private:
    std::shared_ptr<SettingsStore> _store;  // null when this batch does nothing
  };

private:
  using OpenResult = SqliteDatabase::OpenResult;
  OpenResult Open(std::string& error);
  void OpenOrRecover();
  bool LoadReadOnly();
  void FallBackToMemory(const std::string& reason);
  void Close();
  void MoveDamagedFilesAside(const std::string& reason);
  void Load();
  // Runs one write; a database found damaged now is replaced (from the cache) and the write retried.
  template <typename Write>
  void RunWrite(Write write);
  bool RewriteFromCache();
  void Prepare();
  bool BeginBatch();
  void EndBatch();
  bool InBatchOnThisThread() const { return _batchDepth > 0 && _batchThread == std::this_thread::get_id(); }

  std::filesystem::path _path;
  mutable std::mutex _writeMutex;  // the database connection and its statements
  mutable std::mutex _cacheMutex;  // _containers and their values
  sqlite3* _db = nullptr;
  bool _persistent = false;
  bool _readOnly = false;
  sqlite3_stmt* _insert = nullptr;
  sqlite3_stmt* _remove = nullptr;
  sqlite3_stmt* _clear = nullptr;
  // The open batch (under _writeMutex): its thread, how deep, and the keys it holds back.
  std::thread::id _batchThread;
  int _batchDepth = 0;
  std::vector<std::pair<ContainerValues*, std::string>> _pending;
  std::unordered_map<std::string, std::unique_ptr<ContainerValues>, StringHash, std::equal_to<>> _containers;
};

}  // namespace Korvane::Platform::AppModel
