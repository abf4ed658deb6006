lumicade_test(shell LIBS lumicade_shell)
