// Runs commands of a built-in area as dispatch would hand them over, and
// reads the one reply back.
#pragma once

#include <gtest/gtest.h>

#include "replies.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace {

// Two page views.
const sash::CallSource kMain{"main", "main"};
const sash::CallSource kOther{"other", "other"};

// Runs one command of an area, as dispatch would hand it over.
struct Outcome {
  bool recognised = false;
  std::vector<sash::Reply> replies;
};

Outcome run(sash::Plugin& area, const std::string& command, const char* payload = "{}",
            sash::CallSource source = {"main", "main"}) {
  Outcome outcome;
  Replies replies;
  {
    sash::Invocation invocation;
    invocation.call.command = command;
    invocation.call.payload = sash::Json::parse(payload);
    invocation.source = source;
    sash::Resolver resolver(replies.responder());
    outcome.recognised = area.handle(invocation, resolver);
    if (!outcome.recognised) resolver.reject("unrecognised");
  }
  outcome.replies = replies.got;
  return outcome;
}

sash::Json answer(sash::Plugin& area, const std::string& command, const char* payload = "{}") {
  const Outcome outcome = run(area, command, payload);
  EXPECT_TRUE(outcome.recognised) << command;
  EXPECT_EQ(outcome.replies.size(), 1u);
  return outcome.replies.empty() ? sash::Json() : success_value(outcome.replies[0]);
}

std::string refusal(sash::Plugin& area, const std::string& command, const char* payload = "{}") {
  const Outcome outcome = run(area, command, payload);
  EXPECT_TRUE(outcome.recognised) << command;
  EXPECT_EQ(outcome.replies.size(), 1u);
  return outcome.replies.empty() ? "" : error_text(outcome.replies[0]);
}

}  // namespace
