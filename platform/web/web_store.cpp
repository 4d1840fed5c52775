#include "platform/web/web_store.h"

#include <iostream>

#include "platform/json_limits.h"

namespace escape {

class WebStores::Store : public LocalStore {
 public:
  Store(std::string name, const Backend& backend) : name_(std::move(name)), backend_(backend) {
    std::optional<std::string> text = backend_.load(name_);
    if (!text) return;
    // The record is one level deeper than its values.
    Json record = Json_depthWithin(*text, kJsonMaxDepth + 1)
                      ? Json::parse(*text, nullptr, /*allow_exceptions=*/false)
                      : Json();
    if (!record.is_object()) {
      std::cerr << "store " << name_ << ": the saved record is damaged; it counts as none\n";
      return;
    }
    for (auto& [key, value] : record.items()) record_[key] = value;
  }
  int size() override { return static_cast<int>(record_.size()); }
  std::optional<Json> get(const std::string& key) override {
    auto it = record_.find(key);
    if (it == record_.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, Json> all() override { return record_; }
  void writeRecord(const std::map<std::string, Json>& record) override {
    // The text is made before anything changes: a value that cannot be written leaves both the
    // store and the storage as they were.
    std::string text = Json(record).dump();
    backend_.save(name_, text);
    record_ = record;
  }
  void clear() override { writeRecord({}); }

 private:
  std::string name_;
  const Backend& backend_;
  std::map<std::string, Json> record_;
};

WebStores::WebStores(Backend backend) : backend_(std::move(backend)) {}

WebStores::~WebStores() = default;

LocalStore& WebStores::open(const std::string& name) {
  auto& store = stores_[name];
  if (!store) store = std::make_unique<Store>(name, backend_);
  return *store;
}

}  // namespace escape
