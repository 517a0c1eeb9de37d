// Vemra50: the library that the numbered-error unit requires beside the program at start. It is
// loaded by name and nothing of it is called; its presence is what the check asks for.
extern "C" int Vemra50_Version() { return 50; }
