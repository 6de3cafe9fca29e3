// Fixture of the English-text check: one key with a text, one without.
const char* kTexts[] = {"IDS_FIXTURE_KNOWN", "IDS_FIXTURE_MISSING"};
