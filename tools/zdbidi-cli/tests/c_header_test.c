/* The public header as C99, and the library's C linkage: a few calls that need no printer. */
#include "zdbidi.h"

#include <stdio.h>
#include <string.h>

static int failures = 0;

/* Reports a failed check and goes on, so one run shows all failures; main turns the count into the
   exit status. */
static void expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

/* A log callback that drops the data and returns true, which asks for more. */
static bool keep(void* user, const uint8_t* data, size_t length) {
  (void)user;
  (void)data;
  (void)length;
  return true;
}

int main(void) {
  zdbidi_error_tag error = {0, NULL};
  zdbidi_printer_tag* printer = zdbidi_open_network_printer(NULL, &error);
  /* The text is compared only once the code matches, since && stops at the first false part. */
  expect(printer == NULL && error.code == 1000 && strcmp(error.what, "printer_name") == 0, "null name");

  expect(zdbidi_fetch_live_status(NULL, &error) == NULL && error.code == 1000, "null handle");
  expect(strcmp(error.what, "printer") == 0, "null handle text");
  expect(zdbidi_fetch_parts_log(NULL, 0, 0, keep, NULL, &error) == NULL, "null handle, callback");

  printer = zdbidi_open_network_printer("127.0.0.1", &error);
  /* A successful call must also reset the error left by the refused calls above. */
  expect(printer != NULL && error.code == 0 && error.what == NULL, "open");
  expect(zdbidi_get_connection_interface(printer, &error) == 2, "network interface");
  char* info = zdbidi_get_device_info(printer, &error);
  expect(info != NULL && strcmp(info, "{\"device\":\"unknown\",\"driver\":\"unknown\"}") == 0, "device info");
  /* The string belongs to the caller and goes back through the library's own function. */
  zdbidi_free_string(info);
  zdbidi_ipv4_address_set_tag none = zdbidi_fetch_ipv4_address(printer, &error);
  expect(none.address == 0 && error.code == -1, "not implemented");
  zdbidi_close_printer(printer);

  /* The error pointer may be null too; the empty record then shows the failure. */
  zdbidi_bytes_tag bytes = zdbidi_fetch_realtime_status_raw(NULL, NULL);
  expect(bytes.length == 0 && bytes.bytes == NULL, "raw failure value");
  /* Freeing the null pointers of failed calls must do nothing. */
  zdbidi_free_bytes(bytes.bytes);
  zdbidi_free_eeprom_block_data(NULL);
  return failures == 0 ? 0 : 1;
}
