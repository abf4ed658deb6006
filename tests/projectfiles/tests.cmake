lumicade_test(projectfiles LIBS lumicade_projectfiles lumicade_shell_widgets ledger PkgConfig::LIBZIP
    ZLIB::ZLIB)
