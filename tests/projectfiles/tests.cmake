lumicade_test(projectfiles LIBS lumicade_projectfiles lumicade_zip ZLIB::ZLIB)
