// Entry of the bundle: publishes the API object on the page's globals.
import { api } from './index';

globalThis.__KOVRA_IIFE__ = api;
window.__KOVRA__ = api;
