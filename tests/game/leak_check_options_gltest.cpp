// Leak-checker settings of the whole window-test program: they are read once as
// the program starts, so they hold for every test in it, whichever file it is in.

// The leak checker's reading of this process's thread-local storage crashes at
// exit now and then: the GL driver's threads leave a dynamic TLS entry it reads
// at a bogus address. Without thread-local roots the check can only report
// more, never less, so it is switched off for the tests that open a window.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}
