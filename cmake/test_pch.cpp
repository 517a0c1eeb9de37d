// The unit whose precompiled GoogleTest headers every test program reuses.
