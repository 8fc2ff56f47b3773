namespace qvhost {}
