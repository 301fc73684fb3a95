// Prints a test transceiver image as an entry of a current-family adapter's "transceivers" list,
// for host descriptions:  transceiver-image NAME [PORT [SERIAL DATE]]  (no NAME: the names; SERIAL
// and DATE: another module of the model, with that vendor serial number and date code).
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "transceiver_images.h"

int main(int argc, char** argv) {
  namespace images = skelder::testing::transceivers;
  if (argc < 2) {
    for (const images::NamedImage& image : images::AllImages()) std::printf("%s\n", image.name);
    return 0;
  }
  for (const images::NamedImage& image : images::AllImages()) {
    if (std::string_view(argv[1]) != image.name) continue;
    const unsigned port = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 0;
    images::ModuleImage module = image.make();
    if (argc > 4) module = images::WithSerial(module, argv[3], argv[4]);
    std::printf("%s\n", images::TransceiverDescription(module, port).c_str());
    return 0;
  }
  std::fprintf(stderr, "transceiver-image: no image named %s\n", argv[1]);
  return 2;
}
