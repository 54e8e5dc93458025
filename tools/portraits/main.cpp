// mergeforge_portraits CAPTURED_DIR OUT_DIR: crops the portrait studio's captures into the square
// portraits the game ships (see the README's "Hero portraits").
#include <iostream>

#include "tools/portraits/portrait_cropper.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mergeforge_portraits CAPTURED_DIR OUT_DIR\n"
                 "  crops every PNG that mergeforge --capture-portraits wrote in CAPTURED_DIR to "
              << PortraitCropper::SIZE << "x" << PortraitCropper::SIZE << " in OUT_DIR\n";
    return 2;
  }
  std::vector<std::string> errors;
  std::vector<std::string> written = PortraitCropper::CropFolder(argv[1], argv[2], errors);
  for (const std::string& error : errors) std::cerr << "mergeforge_portraits: " << error << "\n";
  std::cout << written.size() << " portraits written to " << argv[2] << "\n";
  if (written.empty() && errors.empty()) {
    std::cerr << "mergeforge_portraits: no PNG files in " << argv[1] << "\n";
    return 1;
  }
  return errors.empty() ? 0 : 1;
}
