#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/announcer.h"

namespace kelvora::test {

// An announcer that records every call in order: "sound", "alert", and a
// notification as "TITLE: BODY".
class RecordingAnnouncer : public Announcer {
 public:
  void sound() override { calls.push_back("sound"); }
  void alertWindow() override { calls.push_back("alert"); }
  void notify(const std::string& title, const std::string& body) override { calls.push_back(title + ": " + body); }

  // An announcer for the program to own that records into this one, which the test keeps.
  std::unique_ptr<Announcer> handle() {
    class Handle : public Announcer {
     public:
      explicit Handle(RecordingAnnouncer& target) : target_(target) {}
      void sound() override { target_.sound(); }
      void alertWindow() override { target_.alertWindow(); }
      void notify(const std::string& title, const std::string& body) override { target_.notify(title, body); }

     private:
      RecordingAnnouncer& target_;
    };
    return std::make_unique<Handle>(*this);
  }

  std::vector<std::string> calls;
};

}  // namespace kelvora::test
