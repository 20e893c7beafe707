// A probe that does not answer: it stays for five seconds, far beyond the
// shortened wait of the tests, and then ends by itself.
#include <chrono>
#include <thread>

int main() {
  std::this_thread::sleep_for(std::chrono::seconds(5));
  return 0;
}
