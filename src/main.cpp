#include <cstdio>
#include <string>

#include "app/listing_app.h"
#include "tui/driver/curses_driver.h"

int main() {
  std::string why;
  if (!TCursesDriver::Available(why)) {
    std::fprintf(stderr, "kormail: %s\n", why.c_str());
    return 1;
  }
  TCursesDriver driver;
  TProgram::Driver = &driver;
  ListingApp.Init();
  ListingApp.Run();
  ListingApp.Done();
  TProgram::Driver = nullptr;
  return 0;
}
