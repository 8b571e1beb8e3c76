// cardtag: gives every card of a deck its card type.
#include "platform/system_host.h"
#include "run/run.h"

int main(int argc, char** argv) {
  cardtag::SystemHost system;
  return cardtag::runProgram(system.host(), cardtag::commandArguments(argc, argv));
}
