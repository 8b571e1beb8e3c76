// The process environment.
//
// An interface so that tests set PATH without touching the test process.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

class Environment {
 public:
  virtual ~Environment() = default;
  // The value of the variable with exactly this name; empty when absent.
  virtual std::string get(std::string_view name) = 0;
  // The separator of the host's own PATH lists, when PATH may be one; 0
  // where PATH is only ever written as DOS does.  Each host's header says
  // which it is.
  virtual char hostListSeparator() const = 0;
  // The folder that holds the running program's file, as the host names
  // it; empty when the host cannot tell.
  virtual std::string programFolder() = 0;
};

}  // namespace cardtag
