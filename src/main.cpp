#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/listing_app.h"
#include "tui/driver/curses_driver.h"

int main() {
  std::string why;
  if (!TCursesDriver::Available(why)) {
    std::fprintf(stderr, "kormail: %s\n", why.c_str());
    return 1;
  }
  std::unique_ptr<TCursesDriver> driver;
  try {
    driver = std::make_unique<TCursesDriver>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kormail: %s\n", e.what());
    return 1;
  }
  TProgram::Driver = driver.get();
  ListingApp.Init();
  ListingApp.Run();
  ListingApp.Done();
  TProgram::Driver = nullptr;
  return 0;
}
