// Local stores of the browser build, behind the interface of platform/store.h.
//
// Each store is one record kept whole under the store's name, as one JSON text (an object of
// the store's keys), in the page's persistent storage (IndexedDB). Writing a record saves that
// one text in one step, so the storage holds the old record or the new one, never a mix. A text
// that does not read back as a JSON object is a damaged record: the store reads as empty (no
// record), with one warning line, and nothing crashes.
//
// The page reads every saved text before the game starts (reading storage is asynchronous in a
// browser); from then on reads are served from memory and each write is handed to storage at
// once. A write the storage refuses throws, as the desktop's stores do, so the game shows its
// notice and tries again at the next save. The storage itself is a Backend, so the store's rules
// run the same without a browser.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/services.h"

namespace escape {

class WebStores : public StoreProvider {
 public:
  struct Backend {
    /// The text saved under a store's name, or nothing when none is saved.
    std::function<std::optional<std::string>(const std::string& name)> load;
    /// Saves `text` under `name`, replacing what was there, in one step; throws
    /// std::runtime_error when the storage refuses it (the store then keeps its old record).
    std::function<void(const std::string& name, const std::string& text)> save;
  };
  explicit WebStores(Backend backend);
  ~WebStores() override;
  /// The store of `name`, read from the backend the first time; the same name gives the same
  /// object for the provider's lifetime.
  LocalStore& open(const std::string& name) override;

 private:
  class Store;
  Backend backend_;
  std::map<std::string, std::unique_ptr<Store>> stores_;
};

}  // namespace escape
