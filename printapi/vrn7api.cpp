// The VRN7 names of the print interface: each continues into its ZD function.
#include "vrn7api.h"

int VRN7EnumPrinters(ZDEnumPrintersCallback callback) { return ZDEnumPrinters(callback); }
int VRN7ControlPrinter(const char* name, int operation, int argument, int key) {
  return ZDControlPrinter(name, operation, argument, key);
}
int VRN7GetStatus(const char* name, const char* statusPath, const char* optionPath, const char* maintPath) {
  return ZDGetStatus(name, statusPath, optionPath, maintPath);
}
int VRN7GetNumber(const char* name, const char* codePath, const char* serialPath, const char* macPath) {
  return ZDGetNumber(name, codePath, serialPath, macPath);
}
int VRN7GetLog(const char* name, const char* path) { return ZDGetLog(name, path); }
int VRN7PickLog(const char* logPath, const char* printCsv, const char* operCsv, const char* maintCsv, int64_t from,
                int64_t to) {
  return ZDPickLog(logPath, printCsv, operCsv, maintCsv, from, to);
}
int VRN7PrintFile(const char* queue, _VRN7_POINT p1, _VRN7_POINT p2, const char* imagePath, char fixWhite,
                  _VRN7_OPTION option) {
  return ZDPrintFile(queue, p1, p2, imagePath, fixWhite, option);
}
int VRN7PrintData(const char* queue, const char* jobFile, const char* title) {
  return ZDPrintData(queue, jobFile, title);
}
int VRN7PrintData_AJD(const char* queue, const char* jobFile, char autoDelete) {
  return ZDPrintData_AJD(queue, jobFile, autoDelete);
}
