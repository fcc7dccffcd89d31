/* The counterpart of blockwright-cli as a batch filter, on OpenSSL's libcrypto: each line
 * of standard input is 16, 32 or 48 hex digits, encrypted with three-key TDEA in CBC from a
 * zero IV, and its result goes to standard output as hex, one line each. Per line it does
 * the work that blockwright-cli does per line: the key read from its hex text, the three
 * key schedules set up, the data read, the blocks chained, the result written as hex.
 * With --key-once it sets the schedules up once, before the first line, as anyone writing
 * a filter for one key would. Usage: des_filter [--key-once] KEYFILE < lines */
#define OPENSSL_SUPPRESS_DEPRECATED /* the DES_* interface is the one with a per-key schedule */
#include <openssl/des.h>
#include <stdio.h>
#include <string.h>

static int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* Reads `count` bytes from 2 `count` hex digits; 0 for a character that is not a digit. */
static int FromHex(const char* hex, unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int high = Digit(hex[2 * i]), low = Digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return 0;
    bytes[i] = (unsigned char)(high * 16 + low);
  }
  return 1;
}

int main(int argc, char** argv) {
  static const char kDigits[] = "0123456789ABCDEF";
  char key[128], line[4096], out[4096];
  const int keyOnce = argc == 3 && strcmp(argv[1], "--key-once") == 0;
  FILE* file = argc == 2 + keyOnce ? fopen(argv[1 + keyOnce], "r") : NULL;
  if (file == NULL || fgets(key, sizeof key, file) == NULL || strlen(key) < 48) {
    fprintf(stderr, "usage: des_filter [--key-once] KEYFILE < lines (a key of 48 hex digits)\n");
    return 2;
  }
  fclose(file);
  unsigned char keys[3][8];
  DES_key_schedule s1, s2, s3;
  if (keyOnce) {
    if (!FromHex(key, &keys[0][0], 24)) return 2;
    DES_set_key_unchecked(&keys[0], &s1);
    DES_set_key_unchecked(&keys[1], &s2);
    DES_set_key_unchecked(&keys[2], &s3);
  }
  int status = 0;
  while (fgets(line, sizeof line, stdin) != NULL) {
    size_t length = strcspn(line, "\r\n");
    unsigned char in[2048], cipher[2048];
    DES_cblock iv = {0};
    if (length == 0 || length % 16 != 0 || (!keyOnce && !FromHex(key, &keys[0][0], 24)) ||
        !FromHex(line, in, length / 2)) {
      fprintf(stderr, "des_filter: unfit line\n");
      fputc('\n', stdout);
      status = 1;
      continue;
    }
    if (!keyOnce) {
      DES_set_key_unchecked(&keys[0], &s1);
      DES_set_key_unchecked(&keys[1], &s2);
      DES_set_key_unchecked(&keys[2], &s3);
    }
    DES_ede3_cbc_encrypt(in, cipher, (long)(length / 2), &s1, &s2, &s3, &iv, DES_ENCRYPT);
    for (size_t i = 0; i < length / 2; ++i) {
      out[2 * i] = kDigits[cipher[i] >> 4];
      out[2 * i + 1] = kDigits[cipher[i] & 15];
    }
    out[length] = '\n';
    fwrite(out, 1, length + 1, stdout);
  }
  return status;
}
