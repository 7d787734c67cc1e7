// Collects what a dispatcher or resolver answers, for the tests to read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sash/call.hpp"

struct Replies {
  std::vector<sash::Reply> got;

  sash::Responder responder() {
    return [this](sash::Reply reply) { got.push_back(std::move(reply)); };
  }
};

// The one reply's text: the error text of an error, the JSON text of a success.
inline std::string error_text(const sash::Reply& reply) {
  EXPECT_FALSE(reply.ok());
  const auto& body = std::get<std::string>(reply.body);
  const auto value = sash::Json::parse(body);
  EXPECT_TRUE(value.is_string()) << body;  // errors reach pages as plain strings
  return value.is_string() ? value.get<std::string>() : body;
}

inline sash::Json success_value(const sash::Reply& reply) {
  EXPECT_TRUE(reply.ok()) << std::get<std::string>(reply.body);
  return sash::Json::parse(std::get<std::string>(reply.body));
}
