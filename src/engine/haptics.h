#pragma once
// Haptic pulses by name ("selection", "light", "medium", "heavy", "default").
// The client rumbles a connected pad; headless runs record the pulses.
#include <string>
#include <string_view>
#include <vector>

namespace hl {

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Pulse(std::string_view type) = 0;
};

class RecordingHaptics : public HapticsBackend {
 public:
  void Pulse(std::string_view type) override { pulses.emplace_back(type); }
  std::vector<std::string> pulses;
};

// Opens a web address in the user's browser; only http and https are opened.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool Open(std::string_view url) = 0;
};

class RecordingUrls : public UrlOpener {
 public:
  bool Open(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace hl
