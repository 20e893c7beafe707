// The process entry of every program of ours. Boots the emulated handset and
// hands over to the program's own entry.
#include "platform/program.h"

int main() {
  static int self = 0;
  return programEntry(&self);
}
