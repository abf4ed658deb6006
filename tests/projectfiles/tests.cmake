lumicade_test(projectfiles LIBS lumicade_projectfiles lumicade_zip ledger ZLIB::ZLIB)
