// A secret's text: a key's digits, a component, a PIN, a clear PIN block, a derived or
// session key, a key block's payload, or a line that carries one. Its storage is on the heap
// from the first character on (a vector's, so no text is ever kept inside the object, as a
// short std::string keeps it), in pages locked in memory where the system allows, and erased
// on every path: when the secret ends, when it grows (the old storage erased as it is given
// back), when it is emptied or given a new text, and when it is moved from. It is not
// copyable by accident: Copy() says so.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "des/wipe.h"

namespace des {

// A stretch of memory that holds key material while it lives, known to WipeAllSecrets: a
// secret's storage, a program's key buffers. Each joins the list when it is made and leaves
// it when it ends.
class SecretStretch {
 public:
  SecretStretch(void* data, std::size_t size);
  ~SecretStretch();
  SecretStretch(const SecretStretch&) = delete;
  SecretStretch& operator=(const SecretStretch&) = delete;

 private:
  friend void WipeAllSecrets();
  void* data_;
  std::size_t size_;
  SecretStretch *previous_ = nullptr, *next_ = nullptr;
};

// Erases every stretch that lives, for a program that ends at once (by a signal) and runs
// no destructor. Safe in a signal handler that interrupted a wait for input, when no
// stretch is being made or ended.
void WipeAllSecrets();

// Locks the pages that hold `size` bytes at `data` in memory, so that they never go to swap,
// where the system allows it (a limit on locked memory may refuse; that refusal is silent).
// They stay locked until the process ends. Pages locked before are not asked for again.
void LockPages(const void* data, std::size_t size);

// Storage for secrets: locked when it is taken, erased when it is given back, and known to
// WipeAllSecrets while it lives. Each block starts with its SecretStretch.
void* TakeSecretStorage(std::size_t size);
void GiveBackSecretStorage(void* storage, std::size_t size) noexcept;

template <class T>
struct SecretAllocator {
  using value_type = T;
  SecretAllocator() = default;
  template <class U>
  SecretAllocator(const SecretAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    static_assert(alignof(T) <= 16);
    return static_cast<T*>(TakeSecretStorage(count * sizeof(T)));
  }
  void deallocate(T* storage, std::size_t count) noexcept {
    GiveBackSecretStorage(storage, count * sizeof(T));
  }
  friend bool operator==(const SecretAllocator&, const SecretAllocator&) { return true; }
};

class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string_view text) { append(text); }
  Secret(std::size_t count, char c) { resize(count, c); }
  ~Secret() = default;  // the storage is erased as it is given back
  Secret(Secret&& other) noexcept : chars_(std::move(other.chars_)) { other.chars_.clear(); }
  Secret& operator=(Secret&& other) noexcept {
    if (this != &other) {
      chars_ = std::move(other.chars_);  // ours given back, erased; the other's taken whole
      other.chars_.clear();
    }
    return *this;
  }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  // A second secret of the same text, for the few who must keep one of their own.
  Secret Copy() const { return Secret(view()); }

  // Never a null pointer, also for the empty text (as a string's): what reads it may pass
  // it to memcpy.
  std::string_view view() const { return {c_str(), size()}; }
  operator std::string_view() const { return view(); }
  const char* c_str() const { return chars_.empty() ? "" : chars_.data(); }
  char* data() { return chars_.empty() ? none_ : chars_.data(); }
  const char* data() const { return c_str(); }
  std::size_t size() const { return chars_.empty() ? 0 : chars_.size() - 1; }
  bool empty() const { return size() == 0; }
  char& operator[](std::size_t i) { return chars_[i]; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char back() const { return chars_[size() - 1]; }
  auto begin() const { return view().begin(); }
  auto end() const { return view().end(); }

  // Erases the whole storage and empties the text; the storage is kept for what comes next.
  void clear() {
    Wipe(chars_.data(), chars_.capacity());
    chars_.clear();
  }
  // Room for `count` characters without a move, taken before the first one is written.
  void reserve(std::size_t count) { chars_.reserve(count + 1); }
  Secret& append(std::string_view text) {
    if (text.empty()) return *this;
    const std::size_t at = size();
    if (text.size() >= chars_.max_size() - at) throw std::length_error("des::Secret::append");
    Grow(at + text.size());
    std::copy(text.begin(), text.end(), chars_.begin() + static_cast<std::ptrdiff_t>(at));
    return *this;
  }
  Secret& append(const char* text, std::size_t count) { return append({text, count}); }
  Secret& operator+=(std::string_view text) { return append(text); }
  Secret& operator+=(char c) {
    push_back(c);
    return *this;
  }
  void push_back(char c) { append({&c, 1}); }
  void pop_back() {
    if (empty()) return;
    chars_[chars_.size() - 2] = '\0';  // the last character becomes the terminator
    chars_.pop_back();
  }
  void resize(std::size_t count, char c = '\0') {
    const std::size_t was = size();
    if (count <= was) {
      Wipe(chars_.data() + count, chars_.size() - count);
      if (!chars_.empty()) chars_.resize(count + 1);
      return;
    }
    if (count >= chars_.max_size()) throw std::length_error("des::Secret::resize");
    Grow(count);
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(was),
              chars_.begin() + static_cast<std::ptrdiff_t>(count), c);
  }
  // A new text in place of the old, which is erased first.
  Secret& assign(std::string_view text) {
    clear();
    return append(text);
  }
  Secret substr(std::size_t at, std::size_t count = std::string_view::npos) const {
    return Secret(view().substr(at, count));
  }

  friend bool operator==(const Secret& a, std::string_view b) { return a.view() == b; }

 private:
  // `count` characters and a NUL; growth doubles, so that appends one by one are cheap and
  // every move leaves its old storage erased.
  void Grow(std::size_t count) {
    if (count + 1 > chars_.capacity())
      chars_.reserve(std::max<std::size_t>(count + 1, 2 * chars_.capacity()));
    chars_.resize(count + 1, '\0');
  }

  std::vector<char, SecretAllocator<char>> chars_;  // the text and a NUL, or nothing at all
  char none_[1] = {};                               // the empty text's terminator
};

// Erases a secret's whole storage and empties it, as WipeText does a string's.
inline void WipeText(Secret& text) { text.clear(); }

// A list of secrets (components, the lines of a key file), whose own storage is erased too.
using SecretList = std::vector<Secret, SecretAllocator<Secret>>;

}  // namespace des
