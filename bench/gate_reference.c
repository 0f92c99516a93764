/* The once-a-day gate's own work and nothing else, as a small C program: the reference the
 * diary's gate is timed against. It takes the lock on the diary's directory (an open of "."
 * and a flock), reads the configuration's first block and the history's first block (each
 * opened without waiting and looked at to be an ordinary file, as the diary refuses a FIFO or
 * a device), takes today's local date, on the first of a month reads the month log's first
 * block as well, compares the date with the history's date line and ends with 0 when they are
 * equal (1 otherwise). The lock is released by the exit. */
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static long read_block(const char* name, char* block, unsigned long size) {
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  const long count = (long)read(fd, block, size);
  close(fd);
  return count;
}

int main(void) {
  const int directory = open(".", O_RDONLY | O_CLOEXEC);
  if (directory < 0 || flock(directory, LOCK_EX | LOCK_NB) != 0) return 2;
  char block[512];
  if (read_block("KORVALTO.CFG", block, sizeof block) <= 0) return 2;
  const long count = read_block("KORVALTO.DAT", block, sizeof block);
  if (count < 10) return 2;
  const time_t now = time(NULL);
  struct tm local;
  localtime_r(&now, &local);
  char today[11];
  strftime(today, sizeof today, "%m-%d-%Y", &local);
  char month_log[512];
  if (local.tm_mday == 1 && read_block("KORVAYR.DAT", month_log, sizeof month_log) <= 0) return 2;
  const int same_day = memcmp(block, today, 10) == 0 && (count == 10 || block[10] == '\r' ||
                                                         block[10] == '\n' || block[10] == ',');
  return same_day ? 0 : 1;
}
