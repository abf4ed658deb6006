lumicade_test(preview LIBS lumicade_preview)
