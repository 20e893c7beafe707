"""Lexora reference server."""
