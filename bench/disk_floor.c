/* The floor any conversion of a deck must pay: read the deck in 1 MiB
 * blocks and write 100 bytes for each of its lines in 1 MiB blocks, a read
 * and a write in turn, and nothing else.  Only the bytes it writes are
 * filled, so that a small deck's floor is not a 1 MiB memset.
 *
 *   disk_floor DECK OUT LINES
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 1 << 20, kLineSize = 100 };

static char input[kBlock];
static char output[kBlock];

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: disk_floor DECK OUT LINES\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    perror("disk_floor");
    return 1;
  }
  long long left = atoll(argv[3]) * kLineSize;
  memset(output, 'x', left <= 0 ? 0 : left < kBlock ? (size_t)left : sizeof output);
  int reading = 1;
  while (reading || left > 0) {
    if (reading) {
      const ssize_t got = read(in, input, sizeof input);
      if (got < 0) return 1;
      reading = got > 0;
    }
    if (left > 0) {
      const size_t n = left < kBlock ? (size_t)left : kBlock;
      if (write(out, output, n) != (ssize_t)n) return 1;
      left -= (long long)n;
    }
  }
  return close(out) == 0 ? 0 : 1;
}
