// Runs a piece of a test under one locale and puts the one before back.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

struct TLocale {
  std::string Before;
  explicit TLocale(const char* name) : Before(std::setlocale(LC_ALL, nullptr)) {
    if (!std::setlocale(LC_ALL, name)) ADD_FAILURE() << "no locale " << name;
  }
  ~TLocale() { std::setlocale(LC_ALL, Before.c_str()); }
  TLocale(const TLocale&) = delete;
  TLocale& operator=(const TLocale&) = delete;
};
