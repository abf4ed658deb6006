lumicade_test(panel LIBS panel)
